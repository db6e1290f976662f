/*
 * Pins down the panel's pure rules with tables of cases: comparison code, status, percentage, the
 * text of column 0 and the SQL statements. Variables and indicators have separate rules that
 * differ exactly at the goals, so each has its own table. For a variable the comparison runs first
 * and hands on the nature by which the status is rated.
 */
#include "panel/logic/panel_rules.h"

#include <gtest/gtest.h>

#include "engine/engine_statements.h"

namespace quorix {
namespace {

const Variant N = Variant::Null();

// The satisfactory goal comes before the minimum here; swapping the two changes the expected
// status.
struct VariableCase {
  const char* what;
  Variant actual, anterior, naturaleza, metSati, metMini;
  const char* comp;
  const char* esta;
};

TEST(PanelRules, VariableComparisonAndStatus) {
  const VariableCase cases[] = {
      {"positive rise", 15.0, 10.0, "P", 20.0, 5.0, "PA", "A"},
      {"positive fall", 5.0, 10.0, "P", 20.0, 5.0, "PD", "R"},
      {"positive equal", 10.0, 10.0, "P", 9.0, 5.0, "PI", "V"},
      {"negative rise", 15.0, 10.0, "N", 10.0, 20.0, "NA", "A"},
      {"negative fall", 5.0, 10.0, "N", 10.0, 20.0, "ND", "V"},
      {"negative equal", 10.0, 10.0, "N", 10.0, 20.0, "NI", "V"},
      {"negative between goals", 15.0, 1.0, "N", 10.0, 20.0, "NA", "A"},
      {"negative above minimum", 25.0, 1.0, "N", 10.0, 20.0, "NA", "R"},
      {"negative at minimum", 20.0, 1.0, "N", 10.0, 20.0, "NA", "R"},
      {"positive at satisfactory goal is amber", 20.0, 1.0, "P", 20.0, 5.0, "PA", "A"},
      {"positive just above satisfactory goal", 20.5, 1.0, "P", 20.0, 5.0, "PA", "V"},
      {"positive at minimum is red", 5.0, 1.0, "P", 20.0, 5.0, "PA", "R"},
      {"null nature", 5.0, 1.0, N, 20.0, 1.0, "U", "A"},
      {"other nature rated upwards", 25.0, 1.0, "X", 20.0, 30.0, "U", "R"},
      {"negative without previous rated upwards", 5.0, N, "N", 10.0, 20.0, "", "R"},
      {"negative without previous above satisfactory", 15.0, N, "N", 10.0, 1.0, "", "V"},
      {"no current value", N, 10.0, "P", 20.0, 5.0, "", "Z"},
      {"no goals", 10.0, 10.0, "P", N, N, "PI", "Z"},
      {"only minimum, met", 10.0, 10.0, "P", N, 5.0, "PI", "Z"},
      {"only minimum, missed", 4.0, 10.0, "P", N, 5.0, "PD", "R"},
  };
  for (const VariableCase& c : cases) {
    const ComparacionVariable r = CompararVariable(c.actual, c.anterior, c.naturaleza);
    EXPECT_EQ(r.codigo, c.comp) << c.what;
    // The status takes the nature returned by the comparison, not the one of the case. With no
    // previous value an "N" row is rated upwards: 5 against a minimum of 20 gives "R", where the
    // downward rule would give "V".
    EXPECT_EQ(EstatusVariable(c.actual, r.naturaleza, c.metSati, c.metMini), c.esta) << c.what;
  }
}

struct IndicatorCase {
  const char* what;
  Variant actual, anterior, naturaleza, metSati, metMini;
  const char* comp;
  const char* esta;
};

TEST(PanelRules, IndicatorComparisonAndStatus) {
  // Unlike a variable, an indicator exactly at its minimum is "A" and exactly at its satisfactory
  // goal is "V". A nature other than P or N gives an empty code instead of "U".
  const IndicatorCase cases[] = {
      {"positive at minimum is amber", 5.0, 1.0, "P", 20.0, 5.0, "PA", "A"},
      {"below minimum", 4.9, 1.0, "P", 20.0, 5.0, "PA", "R"},
      {"at satisfactory goal is green", 20.0, 21.0, "P", 20.0, 5.0, "PD", "V"},
      {"negative ignores nature for status", 25.0, 25.0, "N", 10.0, 20.0, "NI", "V"},
      {"negative fall", 1.0, 25.0, "N", 10.0, 20.0, "ND", "R"},
      {"null nature", 5.0, 1.0, N, 20.0, 1.0, "", "A"},
      {"other nature", 5.0, 1.0, "U", 20.0, 1.0, "", "A"},
      {"no previous", 5.0, N, "P", N, N, "", "Z"},
      {"no current", N, 5.0, "P", 1.0, 1.0, "", "Z"},
  };
  for (const IndicatorCase& c : cases) {
    EXPECT_EQ(CompararIndicador(c.actual, c.anterior, c.naturaleza), c.comp) << c.what;
    // The status takes no nature, so an "N" indicator at 25 with goals 10 and 20 is green and at 1
    // is red.
    EXPECT_EQ(EstatusIndicador(c.actual, c.metSati, c.metMini), c.esta) << c.what;
  }
}

TEST(PanelRules, ColumnZeroFitsTheCodeToFifteenCharacters) {
  struct Case {
    const char* tipo;
    const char* codigo;
    const char* nombre;
    const char* texto;
  } cases[] = {
      {"V", "VENTAS", "Ventas netas", "VVENTAS         Ventas netas"},
      {"I", "ABCDEFGHIJKLMNOPQRST", "Rotación", "IABCDEFGHIJKLMNORotación"},
      {"V", "ÑANDÚ", "Año", "VÑANDÚ          Año"},
      {"V", "", "Sin código", "V               Sin código"},
  };
  for (const Case& c : cases) {
    const std::string texto = TextoColumna0(c.tipo, c.codigo, c.nombre);
    EXPECT_EQ(texto, c.texto);
    // The name is read back by position, which works because the code part has a fixed width, even
    // for an empty code.
    EXPECT_EQ(NombreColumna0(texto), c.nombre);
    EXPECT_EQ(PrimerCaracter(texto), c.tipo);
  }
}

TEST(PanelRules, StatementsQuoteTheUserCode) {
  EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
  // The whole text is compared, including the blanks before some line ends. The quote in the user
  // code is doubled, while the company is a number and goes in without quotes.
  EXPECT_EQ(SentenciaVariables("O'Brien", 3), "SELECT A.COD_VARI, A.NOM_VARI, A.TFR_MEDI,\n"
                                              "       A.FRE_MEDI, A.VAR_MENU, A.MET_MINI,\n"
                                              "       A.MET_SATI, A.NAT_VARI, A.INI_MODU\n"
                                              "FROM IG_VARIA A, IG_PINDM B\n"
                                              "WHERE A.COD_EMPR = B.COD_EMPR\n"
                                              "  AND RTRIM(A.COD_VARI) = RTRIM(B.COD_VAIN)\n"
                                              "  AND upper(B.COD_USUA) = upper('O''Brien') \n"
                                              "  AND upper(B.TIP_PERM) = upper('V') \n"
                                              "  AND A.COD_EMPR = 3\n"
                                              "  AND upper(A.VAR_MENU) = upper('S') ");
  const std::string indicadores = SentenciaIndicadores("ana", 12);
  EXPECT_NE(indicadores.find("FROM IG_INDIC A, IG_PINDM B\n"), std::string::npos);
  EXPECT_NE(indicadores.find("upper(B.TIP_PERM) = upper('I') \n"), std::string::npos);
  EXPECT_NE(indicadores.find("A.COD_EMPR = 12\n"), std::string::npos);
  // The statement asks for no order; the rows get theirs from the model's sort after the load.
  EXPECT_EQ(indicadores.find("ORDER BY"), std::string::npos);
}

TEST(PanelRules, PercentageNeedsTwoNonZeroValues) {
  // The change is relative to the previous value, which is the first argument: (150 - 200) / 200
  // gives -25.
  EXPECT_DOUBLE_EQ(PorcentajeCambio(200.0, 150.0).AsDouble(), -25);
  EXPECT_DOUBLE_EQ(PorcentajeCambio(50.0, 75.0).AsDouble(), 50);
  EXPECT_TRUE(PorcentajeCambio(0.0, 150.0).IsNull());
  // A current value of 0 gives null as well, not -100.
  EXPECT_TRUE(PorcentajeCambio(200.0, 0.0).IsNull());
  EXPECT_TRUE(PorcentajeCambio(N, 150.0).IsNull());
  EXPECT_TRUE(PorcentajeCambio(200.0, N).IsNull());
}

}  // namespace
}  // namespace quorix

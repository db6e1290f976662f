/*
 * Runs the online calculation on the fixture's server and checks the rows left in IG_HISTT, the
 * values read back and the texts of the errors. Tests insert their definitions first, then open a
 * session and call CalcularDatos, or AbrirQueryVariables followed by CalcularVariables for single
 * variables. GetValorOnLine reads the rows of a run, while GetValorVariable and GetValorIndicador
 * read the history tables. The expected numbers rest on two fixed dates, the server's 15 May 2024
 * and the client's 10 March 2024.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "engine/dtm_calculo_indicador.h"
#include "engine/dtm_calculo_variable.h"
#include "engine/tests/engine_fixture.h"
#include "platform/error.h"

namespace quorix::testing {
namespace {

using QZ_SUITE(OnlineRun) = EngineTest;

// Loads one small company that covers the ways a variable gets its value: SQL, procedure, formula,
// and formulas over other variables. The two SUM statements spell their period parameters in
// different case, so the expected totals also need parameter names to match without regard to
// case.
class QZ_SUITE(OnlineRunData) : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    // Each amount falls in a different place, so a wrong period shows in the sum: 5 belongs to the
    // second half of 2023, 1 + 2 + 4 = 7 to the first quarter of 2024, and 99 ends after the
    // server's date.
    for (const auto& [fin, valor] : {std::pair{EncodeDate(2023, 9, 30), 5.0},
                                     {EncodeDate(2024, 1, 31), 1.0},
                                     {EncodeDate(2024, 2, 29), 2.0},
                                     {EncodeDate(2024, 3, 31), 4.0},
                                     {EncodeDate(2024, 6, 30), 99.0}}) {
      // The history row needs its variable to exist. Only the first pass inserts it, the other
      // four find it there.
      HistoryOnly(1, "HIST_A");
      Exec("INSERT INTO IG_HVARI (COD_EMPR, COD_VARI, FEC_INIC, FEC_FINA, VAL_VARI, ACT_USUA, "
           "ACT_HORA, ACT_ESTA, RMT_NIVE) VALUES (1, 'HIST_A', ?, ?, ?, 'ANA', ?, 'M', 0)",
           {Variant(fin - 20), Variant(fin), Variant(valor), Variant(fin)});
    }
    Procedimiento("PROC_DIEZ", "SELECT 10");
    // The first quarter of 2024 is the previous complete quarter on 15 May 2024.
    Variable("TRIMESTRE", nullptr,
             "SELECT SUM(VAL_VARI) FROM IG_HVARI WHERE COD_EMPR = :CODEMPR\n"
             "  AND FEC_FINA >= :fecinic AND FEC_FINA <= :FecFina",
             nullptr, "T", true);
    Variable("BASE1", nullptr, "SELECT 3", nullptr, "M", true);
    // The formula is empty but not null, and the expected 7 shows that the calculation then goes
    // on to the SQL.
    Variable("VACIA", "", "SELECT 7", nullptr, "D", true);
    Variable("PROC1", nullptr, nullptr, "PROC_DIEZ", "A", true);
    // 3 * 2 + 10 = 16, from one SQL variable and one procedure variable.
    Variable("FORMULA", "BASE1 * 2 + PROC1", nullptr, nullptr, "M", true);
    // NIVEL1 and NIVEL2 have no permission, so they are reached only through the formula of
    // NIVEL3: 3, then 3 * 2 = 6, then 6 + 3 + 1 = 10.
    Variable("NIVEL1", "BASE1", nullptr, nullptr, "M", false);
    Variable("NIVEL2", "NIVEL1 * 2", nullptr, nullptr, "M", false);
    Variable("NIVEL3", "NIVEL2 + NIVEL1 + 1", nullptr, nullptr, "M", true);
    // A formula with a syntax error gives 0 and the run goes on, unlike a missing variable, which
    // stops it.
    Variable("ERRONEA", "1 +", nullptr, nullptr, "M", true);
    // Not on the panel: computed on demand for its own period, the second half of 2023.
    Variable("OCULTA", nullptr,
             "SELECT SUM(VAL_VARI) FROM IG_HVARI WHERE COD_EMPR = :CODEMPR\n"
             "  AND FEC_FINA >= :FECINIC AND FEC_FINA <= :FECFINA",
             nullptr, "E", false);
    Indicador("IND1", "FORMULA / VACIA", 2);
    // OCULTA appears twice, giving 5 * 3 + 5 = 20, yet the run may write only one row for it; the
    // row count in the first test depends on that.
    Indicador("IND2", "OCULTA * 3 + OCULTA", 1);
  }
};

TEST_F(QZ_SUITE(OnlineRunData), WritesEveryPermittedVariableThenEveryIndicator) {
  auto zelmi = Sesion();
  zelmi->CalcularDatos();
  const struct {
    const char* tipo;
    const char* code;
    double value;
  } expected[] = {{"V", "TRIMESTRE", 7}, {"V", "BASE1", 3},    {"V", "VACIA", 7},
                  {"V", "PROC1", 10},    {"V", "FORMULA", 16}, {"V", "NIVEL3", 10},
                  {"V", "ERRONEA", 0},   {"V", "OCULTA", 5},   {"I", "IND1", 16.0 / 7},
                  {"I", "IND2", 20}};
  for (const auto& e : expected) {
    const Variant v = zelmi->GetValorOnLine(e.tipo, e.code, "U");
    // Checked before the conversion, so that the 0 expected of ERRONEA is a stored value and not
    // an absent row.
    ASSERT_FALSE(v.IsEmptyOrNull()) << e.code;
    EXPECT_DOUBLE_EQ(v.AsDouble(), e.value) << e.code;
  }
  // Not written by the run, and not permitted variables are not rows of their own.
  EXPECT_TRUE(zelmi->GetValorOnLine("V", "NIVEL1", "U").IsNull());
  EXPECT_TRUE(zelmi->GetValorOnLine("I", "BASE1", "U").IsNull());
  EXPECT_TRUE(zelmi->GetValorOnLine("V", "BASE1", "A").IsNull());

  // Rows are numbered 1..n in the company, stamped with the session and the server's time.
  const auto rows = Rows(zelmi->DCOMCnction().AppServer(),
                         "SELECT RMT_HIST, ACT_USUA, ACT_ESTA, ACT_HORA, VAL_ANTE, VAL_VARI "
                         "FROM IG_HISTT ORDER BY RMT_HIST");
  // Ten rows: the seven permitted variables, OCULTA, which is written because an indicator uses
  // it, and the two indicators.
  ASSERT_EQ(rows.size(), std::size(expected));
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0].AsInteger(), static_cast<int>(i) + 1);
    EXPECT_EQ(rows[i][1].AsString(), "ANA");
    EXPECT_EQ(rows[i][2].AsString(), "M");
    EXPECT_EQ(FormatIso(rows[i][3].AsDateTime()), "2024-05-15T10:00:00");
    EXPECT_EQ(rows[i][4].AsDouble(), rows[i][5].AsDouble());
  }
  // The period of the last item (IND1, "M" on the client's date) stays in force.
  EXPECT_EQ(FormatIso(zelmi->gDtFecInic), "2024-03-01");
  EXPECT_EQ(FormatIso(zelmi->gDtFecFina), "2024-03-10");
}

TEST_F(QZ_SUITE(OnlineRunData), MemoDoesNotChangeValues) {
  auto with = Sesion();
  auto without = Sesion();
  // Must be set before the run, because the setting concerns how CalcularDatos evaluates the SQL.
  // Both sessions then compute the same data, each into its own rows.
  without->SetMemoSqlBase(false);
  with->CalcularDatos();
  without->CalcularDatos();
  for (const char* code : {"TRIMESTRE", "FORMULA", "NIVEL3", "PROC1"}) {
    EXPECT_EQ(with->GetValorOnLine("V", code, "U"), without->GetValorOnLine("V", code, "U"))
        << code;
  }
}

// FILAS is evaluated twice, once for its own row and once inside FILAS2, and a row is written in
// between. The two counts must therefore differ by one, for example 0 and 1; a remembered result
// would make them equal.
TEST_F(QZ_SUITE(OnlineRun), MemoNeverAnswersAStatementOnTheSnapshot) {
  Variable("FILAS", nullptr, "SELECT COUNT(*) FROM IG_HISTT", nullptr, "M", true);
  Variable("FILAS2", "FILAS", nullptr, nullptr, "M", true);
  auto zelmi = Sesion();
  zelmi->CalcularDatos();
  const double a = zelmi->GetValorOnLine("V", "FILAS", "U").AsDouble();
  const double b = zelmi->GetValorOnLine("V", "FILAS2", "U").AsDouble();
  // The absolute difference leaves open which of the two variables the run computes first.
  EXPECT_EQ(std::abs(a - b), 1.0) << a << " " << b;
}

TEST_F(QZ_SUITE(OnlineRunData), HistoryGettersReadLatestAndPreviousUpToServerDate) {
  // IND1 is already defined as an indicator by SetUp, so for it only the variable row is added.
  for (const char* code : {"UNA", "NULA", "IND1"}) HistoryOnly(1, code);
  // The 50 of company 2 ends on 14 May, later than the rows of company 1 that count, so it would
  // come back as the latest value if the company were not part of the search.
  HistoryOnly(2, "HIST_A");
  Exec(
      "INSERT INTO IG_HVARI (COD_EMPR, COD_VARI, FEC_INIC, FEC_FINA, VAL_VARI, ACT_USUA, ACT_HORA, "
      "ACT_ESTA, RMT_NIVE) VALUES (1, 'UNA', ?, ?, 8, 'ANA', ?, 'M', 0), "
      "(1, 'NULA', ?, ?, NULL, 'ANA', ?, 'M', 0), (2, 'HIST_A', ?, ?, 50, 'ANA', ?, 'M', 0)",
      {Variant(EncodeDate(2024, 1, 1)), Variant(EncodeDate(2024, 1, 31)),
       Variant(EncodeDate(2024, 2, 1)), Variant(EncodeDate(2024, 1, 1)),
       Variant(EncodeDate(2024, 1, 31)), Variant(EncodeDate(2024, 2, 1)),
       Variant(EncodeDate(2024, 5, 1)), Variant(EncodeDate(2024, 5, 14)),
       Variant(EncodeDate(2024, 5, 14))});
  // The second period ends on the server's own date, which still counts: 0.75 is the latest value
  // and 0.5 the one before.
  Exec("INSERT INTO IG_HISTO (COD_EMPR, COD_INDI, FEC_INIC, FEC_FINA, VAL_VALH) VALUES "
       "(1, 'IND1', ?, ?, 0.5), (1, 'IND1', ?, ?, 0.75)",
       {Variant(EncodeDate(2024, 1, 1)), Variant(EncodeDate(2024, 3, 31)),
        Variant(EncodeDate(2024, 4, 1)), Variant(EncodeDate(2024, 5, 15))});
  auto zelmi = Sesion();
  const struct {
    const char* code;
    const char* which;
    double value;
  } variables[] = {{"HIST_A", "U", 4}, {"HIST_A", "A", 2}, {"UNA", "U", 8},  {"UNA", "A", 0},
                   {"NULA", "U", 0},   {"NADA", "U", 0},   {"NADA", "A", 0}, {"O'X", "U", 0}};
  // HIST_A gives 4 and then 2, since the 99 ending in June lies after the server's date. A null
  // value, a missing previous row and an unknown code all read as 0, and the quote in O'X must not
  // break the statement.
  for (const auto& c : variables) {
    EXPECT_DOUBLE_EQ(zelmi->GetValorVariable(c.code, c.which).AsDouble(), c.value)
        << c.code << " " << c.which;
  }
  EXPECT_DOUBLE_EQ(zelmi->GetValorIndicador("IND1", "U").AsDouble(), 0.75);
  EXPECT_DOUBLE_EQ(zelmi->GetValorIndicador("IND1", "A").AsDouble(), 0.5);
  EXPECT_DOUBLE_EQ(zelmi->GetValorIndicador("IND2", "U").AsDouble(), 0);
}

struct FailureCase {
  const char* code;
  const char* message;  // the whole text, or its start when `prefix`
  bool prefix;
};

// Each variable being calculated puts its own "Problemas Calculando Variable" text before the
// message from below, so the whole text shows the path to the failure. NINGUNA has no such text
// because it is not found at all, and ciclo_a fails because codes are matched with their case.
TEST_F(QZ_SUITE(OnlineRun), VariableFailuresStopWithNestedMessages) {
  Variable("CICLO_A", "CICLO_B + 1", nullptr, nullptr);
  Variable("CICLO_B", "2 * CICLO_A", nullptr, nullptr);
  Variable("PROPIA", "PROPIA", nullptr, nullptr);
  Variable("SIN_METODO", "", "", "");
  Variable("MAL_PARAM", nullptr, "SELECT COUNT(*) FROM IG_VARIA WHERE COD_EMPR = :OTRO", nullptr);
  Variable("MAL_PROC", nullptr, nullptr, "NO_EXISTE");
  Variable("MAL_SQL", nullptr, "SELECT FROM WHERE", nullptr);
  Variable("DESCONOCIDA", "NOEXISTE + 1", nullptr, nullptr);
  Variable("ANIDADA", "1 + MAL_PARAM", nullptr, nullptr);
  Variable("MAYUSCULAS", "ciclo_a", nullptr, nullptr);
  Variable("TEXTO", nullptr, "SELECT 'abc'", nullptr);
  Variable("USA_TEXTO", "TEXTO + 1", nullptr, nullptr);
  const FailureCase cases[] = {
      {"CICLO_A",
       "Problemas Calculando Variable : CICLO_A Problemas Calculando Variable : CICLO_B "
       "Referencia circular entre variables: CICLO_A -> CICLO_B -> CICLO_A",
       false},
      {"PROPIA",
       "Problemas Calculando Variable : PROPIA Referencia circular entre variables: "
       "PROPIA -> PROPIA",
       false},
      {"SIN_METODO",
       "Problemas Calculando Variable : SIN_METODO Variable no tiene metodo de "
       "Evaluación asignado!!!",
       false},
      {"MAL_PARAM", "Problemas Calculando Variable : MAL_PARAM Parametro de SQL No Válido", false},
      {"MAL_PROC", "Problemas Calculando Variable : MAL_PROC Definición de Contratos: ", true},
      {"MAL_SQL", "Problemas Calculando Variable : MAL_SQL ", true},
      {"DESCONOCIDA",
       "Problemas Calculando Variable : DESCONOCIDA Variable NOEXISTE No Existe en la "
       "Base de Datos!!!",
       false},
      {"ANIDADA",
       "Problemas Calculando Variable : ANIDADA Problemas Calculando Variable : "
       "MAL_PARAM Parametro de SQL No Válido",
       false},
      {"MAYUSCULAS",
       "Problemas Calculando Variable : MAYUSCULAS Variable ciclo_a No Existe en la "
       "Base de Datos!!!",
       false},
      {"NINGUNA", "Variable NINGUNA No Existe en la Base de Datos!!!", false},
      {"USA_TEXTO", "Problemas Calculando Variable : USA_TEXTO ", true}};
  auto zelmi = Sesion();
  // CalcularDatos is not called here, so the test itself opens the variables of company 1 before
  // asking for single ones.
  zelmi->DtmCalculoVariable().AbrirQueryVariables(1);
  // All cases share one session, so a failure must leave nothing behind: the circular chain of
  // CICLO_A may not show up in the message of the next case.
  for (const FailureCase& c : cases) {
    Variant v;
    try {
      zelmi->DtmCalculoVariable().CalcularVariables(c.code, v);
      ADD_FAILURE() << c.code << " gave " << VarToStr(v);
    } catch (const Error& e) {
      // The tail of these messages is not fixed by the test, so only the start is compared; rfind
      // from position 0 returns 0 exactly when the text begins with it.
      if (c.prefix) {
        EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
      } else {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
  }
}

TEST_F(QZ_SUITE(OnlineRun), CompanyZeroHasNoVariables) {
  Exec("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR) VALUES (0, 'Cero')");
  Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, SQL_BASE) VALUES (0, 'CERO', 'SELECT 1')");
  auto zelmi = Sesion();
  // The company and its variable both exist as rows, so the error expected below comes from the
  // number 0 itself and not from missing data.
  zelmi->DtmCalculoVariable().AbrirQueryVariables(0);
  Variant v;
  EXPECT_THROW(zelmi->DtmCalculoVariable().CalcularVariables("CERO", v), Error);
}

TEST_F(QZ_SUITE(OnlineRun), FailureMidRunKeepsEarlierRowsAndNothingHalfWritten) {
  Variable("BUENA", nullptr, "SELECT 1", nullptr, "M", true);
  Indicador("IND_BIEN", "BUENA * 2", 1);
  // FALTANTE is not defined anywhere, so the run stops at this indicator and IND_DESPUES gets no
  // row.
  Indicador("IND_MAL", "FALTANTE + 1", 2);
  Indicador("IND_DESPUES", "BUENA", 3);
  auto zelmi = Sesion();
  try {
    zelmi->CalcularDatos();
    FAIL() << "the run should stop at IND_MAL";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Variable FALTANTE No Existe en la Base de Datos!!!");
  }
  const auto rows =
      Rows(zelmi->DCOMCnction().AppServer(), "SELECT COD_VARI FROM IG_HISTT ORDER BY RMT_HIST");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0].AsString(), "BUENA");
  EXPECT_EQ(rows[1][0].AsString(), "IND_BIEN");
  // No row may be left pending in the session's dataset after the failure, or the next run could
  // write it.
  EXPECT_EQ(zelmi->QryInsHisto().ChangeCount(), 0);

  // A second run after the failure numbers on from the rows kept.
  Exec("UPDATE IG_INDIC SET FOR_VARI = 'BUENA' WHERE COD_INDI = 'IND_MAL'");
  // The first run kept 2 rows and the second writes 4, BUENA and three indicators, so the highest
  // number is 6.
  zelmi->CalcularDatos();
  EXPECT_EQ(Rows(zelmi->DCOMCnction().AppServer(), "SELECT MAX(RMT_HIST) FROM IG_HISTT")[0][0]
                .AsInteger(),
            6);
}

// Both sessions have the same user and company, so only the session itself can keep their rows
// apart.
TEST_F(QZ_SUITE(OnlineRun), TwoSessionsAtOnceKeepTheirOwnRowsAndNumbers) {
  Variable("CONTEO", nullptr, "SELECT COUNT(*) FROM IG_VARIA WHERE COD_EMPR = :CODEMPR", nullptr,
           "M", true);
  for (int i = 0; i < 20; ++i) {
    Variable("V" + std::to_string(i), ("CONTEO + " + std::to_string(i)).c_str(), nullptr, nullptr,
             "D", true);
  }
  Indicador("SUMA", "V1 + V2", 1);
  auto ana = Sesion("ANA");
  auto otra = Sesion("ANA");
  std::string fallo;
  std::thread hilo([&] {
    // An exception leaving the thread's function would end the whole program, so its text is kept
    // and checked after the join.
    try {
      otra->CalcularDatos();
    } catch (const std::exception& e) {
      fallo = e.what();
    }
  });
  ana->CalcularDatos();
  hilo.join();
  ASSERT_EQ(fallo, "");
  for (TDtmZelmi* z : {ana.get(), otra.get()}) {
    const auto rows = Rows(z->DCOMCnction().AppServer(),
                           "SELECT RMT_HIST FROM IG_HISTT WHERE COD_EMPR = 1 ORDER BY RMT_HIST");
    // CONTEO, V0 to V19 and SUMA make 22 rows, numbered from 1 in each session even though both
    // runs overlap.
    ASSERT_EQ(rows.size(), 22u);
    for (size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(rows[i][0].AsInteger(), static_cast<int>(i) + 1);
  }
  // One session's values are its own: change the other's row and read again.
  std::vector<Variant> args = {VarArrayOf({Variant("UPDATE IG_HISTT SET VAL_ANTE = -1")}),
                               Variant(VariantArray(0, -1)), Variant(std::string())};
  // The arguments are the list of statements, an empty array and a text that is shown if the call
  // does not return 0.
  ASSERT_EQ(otra->DCOMCnction().AppServer().CallMethod("EjecutarSQL", args).AsInteger(), 0)
      << VarToStr(args[2]);
  // CONTEO counts 21 variables, so V3 is 21 + 3 = 24 and must stay so here. The other session
  // reads -1, which shows that "U" takes its value from VAL_ANTE.
  EXPECT_DOUBLE_EQ(ana->GetValorOnLine("V", "V3", "U").AsDouble(), 24);
  EXPECT_DOUBLE_EQ(otra->GetValorOnLine("V", "V3", "U").AsDouble(), -1);
}

}  // namespace
}  // namespace quorix::testing

// The history and snapshot values read ahead for a whole panel load answer every getter exactly
// as the getter's own statement for one code does: missing history, nulls, rows after the
// server's date, other companies, and rows that tie on their end date.
#include <gtest/gtest.h>

#include "engine/dtm_calculo_variable.h"
#include "engine/tests/engine_fixture.h"

namespace quorix::testing {
namespace {

class QZ_SUITE(ValuePrefetch) : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    const TDateTime hoy = FechaServidor();
    struct Row {
      int company;
      const char* code;
      double daysBefore;  // of the end date before the server's date; negative: after it
      double start;       // days before the end date (ties differ only here)
      const char* value;  // nullptr: null
    };
    const Row rows[] = {
        {1, "NORMAL", 40, 30, "1"},  {1, "NORMAL", 10, 30, "2"},   {1, "NORMAL", 70, 30, "3"},
        {1, "SOLO", 5, 30, "8"},     {1, "FUTURO", -3, 30, "9"},   {1, "LUEGO", -3, 30, "9"},
        {1, "LUEGO", 3, 30, "4"},    {1, "NULO1", 1, 30, nullptr}, {1, "NULO1", 9, 30, "5"},
        {1, "NULO2", 1, 30, "6"},    {1, "NULO2", 9, 30, nullptr}, {1, "EMPATE1", 2, 30, "10"},
        {1, "EMPATE1", 2, 20, "11"}, {1, "EMPATE1", 9, 30, "12"},  {1, "EMPATE2", 2, 30, "13"},
        {1, "EMPATE2", 9, 30, "14"}, {1, "EMPATE2", 9, 20, "15"},  {1, "EMPATE3", 2, 30, "16"},
        {1, "EMPATE3", 9, 30, "17"}, {1, "EMPATE3", 20, 30, "18"}, {1, "EMPATE3", 20, 10, "19"},
        {1, "O'Q", 4, 30, "20"},     {1, "O'Q", 8, 30, "21"},      {1, "ESP ", 4, 30, "22"},
        {1, "ESP", 4, 30, "23"},     {2, "SOLO", 1, 30, "24"},     {2, "NORMAL", 1, 30, "25"},
        {1, "hoy", 0, 30, "26"},     {1, "MUCHAS", 50, 30, "30"},  {1, "MUCHAS", 5, 30, "31"},
        {1, "MUCHAS", 80, 30, "32"}, {1, "MUCHAS", 3, 30, "33"},   {1, "MUCHAS", 20, 30, "34"},
    };
    for (const Row& r : rows) {
      const TDateTime fin(hoy.Value() - r.daysBefore);
      const Variant value = r.value ? Variant(std::stod(r.value)) : Variant::Null();
      HistoryOnly(r.company, r.code);
      Exec("INSERT INTO IG_HVARI (COD_EMPR, COD_VARI, FEC_INIC, FEC_FINA, VAL_VARI, ACT_USUA, "
           "ACT_HORA, ACT_ESTA, RMT_NIVE) VALUES (?, ?, ?, ?, ?, 'ANA', ?, 'M', 0)",
           {Variant(r.company), Variant(r.code), Variant(fin - r.start), Variant(fin), value,
            Variant(hoy)});
      Exec("INSERT INTO IG_HISTO (COD_EMPR, COD_INDI, FEC_INIC, FEC_FINA, VAL_VALH, ACT_USUA, "
           "ACT_HORA, ACT_ESTA) VALUES (?, ?, ?, ?, ?, 'ANA', ?, 'M')",
           {Variant(r.company), Variant(r.code), Variant(fin - r.start), Variant(fin), value,
            Variant(hoy)});
    }
  }

  static std::vector<std::string> Codes() {
    return {"NORMAL", "SOLO", "FUTURO", "LUEGO", "NULO1", "NULO2", "EMPATE1", "EMPATE2", "EMPATE3",
            "O'Q",    "ESP ", "ESP",    "hoy",   "HOY",   "NADA",  "",        "MUCHAS"};
  }
};

TEST_P(QZ_SUITE(ValuePrefetch), HistoryAnswersAsTheStatementOfEachCode) {
  auto perRow = Sesion();
  auto ahead = Sesion();
  ahead->PrefetchValues(false);
  for (const std::string& code : Codes()) {
    for (const char* which : {"U", "A"}) {
      EXPECT_EQ(ahead->GetValorVariable(code, which), perRow->GetValorVariable(code, which))
          << code << " " << which;
      EXPECT_EQ(ahead->GetValorIndicador(code, which), perRow->GetValorIndicador(code, which))
          << code << " " << which;
    }
  }
  // A few answers spelled out, so the comparison above cannot pass on two wrong paths.
  EXPECT_EQ(ahead->GetValorVariable("NORMAL", "U"), Variant(2.0));
  EXPECT_EQ(ahead->GetValorVariable("NORMAL", "A"), Variant(1.0));
  EXPECT_EQ(ahead->GetValorVariable("SOLO", "A"), Variant(0));
  EXPECT_EQ(ahead->GetValorVariable("FUTURO", "U"), Variant(0));
  EXPECT_EQ(ahead->GetValorVariable("NULO1", "A"), Variant(0));
  EXPECT_TRUE(ahead->GetValorVariable("NULO2", "A").IsNull());
  EXPECT_EQ(ahead->GetValorIndicador("O'Q", "A"), Variant(21.0));
  EXPECT_EQ(ahead->GetValorIndicador("ESP ", "U"), Variant(22.0));
  EXPECT_EQ(ahead->GetValorIndicador("hoy", "U"), Variant(26.0));
  EXPECT_EQ(ahead->GetValorVariable("MUCHAS", "U"), Variant(33.0));
  EXPECT_EQ(ahead->GetValorVariable("MUCHAS", "A"), Variant(31.0));
}

TEST_P(QZ_SUITE(ValuePrefetch), AnswersFromWhatItReadUnlessTiesDecideAndForgetsIt) {
  auto ahead = Sesion();
  ahead->PrefetchValues(false);
  // The history changes after it was read: untied codes answer what was read, tied ones ask.
  Exec("UPDATE IG_HVARI SET VAL_VARI = VAL_VARI + 100");
  EXPECT_EQ(ahead->GetValorVariable("NORMAL", "U"), Variant(2.0));
  EXPECT_EQ(ahead->GetValorVariable("EMPATE3", "U"), Variant(16.0));  // its tie is third and fourth
  EXPECT_GT(ahead->GetValorVariable("EMPATE1", "U").AsDouble(), 100);
  EXPECT_GT(ahead->GetValorVariable("EMPATE1", "A").AsDouble(), 100);
  EXPECT_GT(ahead->GetValorVariable("EMPATE2", "A").AsDouble(), 100);
  EXPECT_EQ(ahead->GetValorVariable("EMPATE2", "U"), Variant(13.0));

  // Another company is asked of the server, and so is everything after the values are dropped.
  EmpresaDeLaUltimaSesion() = 2;
  EXPECT_EQ(ahead->GetValorVariable("SOLO", "U"), Variant(124.0));
  EmpresaDeLaUltimaSesion() = 1;
  EXPECT_EQ(ahead->GetValorVariable("SOLO", "U"), Variant(8.0));
  ahead->DropPrefetchedValues();
  EXPECT_EQ(ahead->GetValorVariable("SOLO", "U"), Variant(108.0));
}

TEST_P(QZ_SUITE(ValuePrefetch), SnapshotAnswersAsTheStatementOfEachCode) {
  Variable("TRES", nullptr, "SELECT 3", nullptr, "M", true);
  Variable("NULA", nullptr, "SELECT NULL", nullptr, "M", true);
  Variable("CAMBIA", nullptr, "SELECT 1", nullptr, "M", true);
  auto perRow = Sesion();
  auto ahead = Sesion();
  for (TDtmZelmi* z : {perRow.get(), ahead.get()}) {
    z->DtmCalculoVariable().AbrirQueryVariables(1);
    // Each session writes its own snapshot rows: one of TRES and NULA, two equal rows of
    // TRES later, and two different rows of CAMBIA.
    z->AplicarIgHvari("TRES");
    z->AplicarIgHvari("NULA");
    z->AplicarIgHvari("CAMBIA");
    z->AplicarIgHvari("TRES");
  }
  Exec("UPDATE IG_VARIA SET SQL_BASE = 'SELECT 2' WHERE COD_VARI = 'CAMBIA'");
  for (TDtmZelmi* z : {perRow.get(), ahead.get()}) {
    z->DtmCalculoVariable().AbrirQueryVariables(1);
    z->AplicarIgHvari("CAMBIA");
  }
  Exec("UPDATE IG_HISTT_SES SET VAL_VARI = NULL WHERE COD_VARI = 'NULA'");
  ahead->PrefetchValues(true);
  for (const char* code : {"TRES", "NULA", "CAMBIA", "NADA"}) {
    for (const char* type : {"V", "I"}) {
      for (const char* which : {"U", "A"}) {
        EXPECT_EQ(ahead->GetValorOnLine(type, code, which),
                  perRow->GetValorOnLine(type, code, which))
            << type << " " << code << " " << which;
      }
    }
  }
  EXPECT_EQ(ahead->GetValorOnLine("V", "TRES", "U").AsDouble(), 3.0);
  EXPECT_TRUE(ahead->GetValorOnLine("V", "NULA", "U").IsNull());
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(ValuePrefetch));

}  // namespace
}  // namespace quorix::testing

// Saved dynamic reports in GN_DREPO on the real application server, both databases.

#include <gtest/gtest.h>

#include "data/dcom_connection.h"
#include "framework/report/dynamic_report_sources.h"
#include "framework/report/dynamic_report_store.h"
#include "report_server_fixture.h"

namespace quorix::testing {
namespace {

// Checks how saved reports are named, numbered, captioned, stored and deleted. The first two tests
// need no database; the rest insert rows into GN_DREPO through Stored and work on them with a
// DynamicReportStore over the fixture's connection. Rows belong to a program, whose name is
// matched without regard to case, and numbers run separately in each program. The last test opens
// the company source that reports print from.
TEST(ProposedReportName, StartsFromTheCountAndSkipsUsedNumbers) {
  EXPECT_EQ(ProposedReportName({}), "Reporte Dinámico 1");
  EXPECT_EQ(ProposedReportName({1, 2, 5}), "Reporte Dinámico 4");
  EXPECT_EQ(ProposedReportName({1, 2, 3, 4}), "Reporte Dinámico 5");
  // Two names make 3 the first try; it is taken, so 4 follows. The free number 1 is not looked
  // for.
  EXPECT_EQ(ProposedReportName({2, 3}), "Reporte Dinámico 4");
}

TEST(ReportMenuCaption, NumberBeforeTheFirstBlankWithoutTheAmpersand) {
  EXPECT_EQ(ReportMenuCaption(12, "Lista de empleados"), "&12 Lista de empleados");
  EXPECT_EQ(ReportNumberOfCaption("&12 Lista de empleados"), 12);
  EXPECT_EQ(ReportNumberOfCaption("&7"), 7);
  // The number must stand between the ampersand and the first blank; without digits there, the
  // caption yields no number.
  EXPECT_EQ(ReportNumberOfCaption("&x Lista"), std::nullopt);
  EXPECT_EQ(ReportNumberOfCaption(" Lista"), std::nullopt);
}

class QZ_SUITE(DynamicReportStoreTest) : public ReportServerTest {
 protected:
  // Leaves the template column out of the insert, so a row stored this way reads back without a
  // plantilla.
  void Stored(const std::string& program, int number) {
    Exec(
        "INSERT INTO GN_DREPO (ACT_USUA, ACT_HORA, ACT_ESTA, FOR_DREP, RMT_DREP, NOM_DREP, RUT_DREP) "
        "VALUES ('ANA', CURRENT_TIMESTAMP, 'A', ?, ?, ?, 'x')",
        {Variant(program), Variant(number), Variant("R" + std::to_string(number))});
  }
};

TEST_P(QZ_SUITE(DynamicReportStoreTest), SavesAfterTheHighestNumberOfTheProgram) {
  for (int n : {1, 2, 5}) Stored("FrmEmpleados", n);
  // Number 9 belongs to another program, so it must not push the next number of FrmEmpleados up to
  // 10.
  Stored("OtroPrograma", 9);
  DynamicReportStore store(connection_);
  const auto before = store.Read("FRMEMPLEADOS");
  ASSERT_EQ(before.size(), 3u);
  std::vector<int> numbers;
  for (const auto& r : before) numbers.push_back(r.number);
  EXPECT_EQ(ProposedReportName(numbers), "Reporte Dinámico 4");
  EXPECT_FALSE(before[0].plantilla.has_value());

  const std::string plantilla = R"({"format":"quorix-report","version":1,"pages":[{}]})";
  // The name says 4 but the row gets 6: the name starts from the count of three, the stored number
  // from the highest, 5.
  EXPECT_EQ(store.GuardarReporte("FrmEmpleados", "ANA", "Reporte Dinámico 4", plantilla), 6);
  const auto rows = Rows(
      connection_.AppServer(),
      "SELECT ACT_USUA, ACT_ESTA, FOR_DREP, NOM_DREP, RUT_DREP FROM GN_DREPO WHERE RMT_DREP = 6");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].AsString().substr(0, 3), "ANA");
  EXPECT_EQ(rows[0][1].AsString(), "A");
  EXPECT_EQ(rows[0][2].AsString(), "FrmEmpleados");
  EXPECT_EQ(rows[0][3].AsString(), "Reporte Dinámico 4");
  EXPECT_EQ(rows[0][4].AsString(), "PLANTILLA DINAMICA FASTREPORTS");
  const auto after = store.Read("FrmEmpleados");
  ASSERT_EQ(after.size(), 4u);
  bool found = false;
  for (const auto& r : after) {
    if (r.number != 6) continue;
    found = true;
    EXPECT_EQ(r.plantilla, plantilla);
  }
  EXPECT_TRUE(found);
}

TEST_P(QZ_SUITE(DynamicReportStoreTest), DeletesOnlyTheChosenReportsOfTheProgram) {
  for (int n : {1, 2, 5}) Stored("FrmEmpleados", n);
  Stored("OtroPrograma", 1);
  DynamicReportStore store(connection_);
  // Report 7 does not exist, so three numbers asked for give a count of two rows deleted.
  EXPECT_EQ(store.EliminarReportes("frmempleados", {1, 5, 7}), 2);
  const auto left = store.Read("FrmEmpleados");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].number, 2);
  // Its number 1 was also in the list deleted above; it survives because the delete is limited to
  // one program.
  EXPECT_EQ(store.Read("OtroPrograma").size(), 1u);
  EXPECT_EQ(store.EliminarReportes("FrmEmpleados", {}), 0);
}

TEST_P(QZ_SUITE(DynamicReportStoreTest), FirstReportOfAProgramIsNumberOne) {
  DynamicReportStore store(connection_);
  // MaximoForma answers the next number to use, not the highest stored: 1 for a program without
  // reports, 2 once report 1 is saved.
  EXPECT_EQ(store.MaximoForma("FrmNuevo"), 1);
  EXPECT_EQ(store.GuardarReporte("FrmNuevo", "ANA", "Uno", "{}"), 1);
  EXPECT_EQ(store.MaximoForma("frmnuevo"), 2);
}

TEST_P(QZ_SUITE(DynamicReportStoreTest), AFailedSaveSaysSoAndKeepsNothing) {
  DynamicReportStore store(connection_);
  try {
    store.GuardarReporte("FrmNuevo", "ANA", std::string(80, 'n'), "{}");  // longer than NOM_DREP
    // Reached when the save did not throw. GTEST_SKIP returns from the test, so the row count at
    // the end is not checked in that case.
    if (!IsPostgres()) GTEST_SKIP() << "SQLite does not bound text lengths";
    FAIL() << "saved a name longer than the column";
  } catch (const Error& e) {
    // Searching backwards from position 0 makes this a prefix test, which leaves room for the
    // cause after the colon.
    EXPECT_EQ(std::string(e.what()).rfind("Error al guardar el Reporte Dinámico: ", 0), 0u)
        << e.what();
  }
  EXPECT_EQ(store.Read("FrmNuevo").size(), 0u);
}

TEST_P(QZ_SUITE(DynamicReportStoreTest), CompanySourceIsTheSessionsCompanyOrTheDefaultOne) {
  SClientDataSet company("QryGnEmpre");
  AbrirEmpresaReporte(company, connection_, 2);
  ASSERT_EQ(company.RecordCount(), 1);
  EXPECT_EQ(company.FieldByName("NOM_EMPR").AsString(), "Pacífico Logística");
  // Reopens the same dataset with company 0, which falls back to company 1; the single record
  // shows that the rows of company 2 were replaced.
  AbrirEmpresaReporte(company, connection_, 0);
  ASSERT_EQ(company.RecordCount(), 1);
  EXPECT_EQ(company.FieldByName("COD_EMPR").AsInteger(), 1);
  EXPECT_NE(company.FindField("BMP_REPO"), nullptr);
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(DynamicReportStoreTest));

}  // namespace
}  // namespace quorix::testing

// qz report against a running server: a saved report of a maintenance window written to PDF on
// the window's current rows (read back with pdftotext), and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/dcom_connection.h"
#include "framework/report/dynamic_report_store.h"
#include "framework/report/generated_template.h"
#include "framework/report/template_json.h"
#include "qz_process.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

// Each test runs the qz binary as a child process and judges it by its exit status, its printed
// text and the PDF it leaves. SetUp starts the server, adds two rows and stores one report, which
// the tests then ask for by number 1. Report builds the command for the server's port, while the
// local database tests call RunQz themselves with --db on the same database.
class QzReport : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip raised in the base SetUp ends only that function, so it has to be looked for here
    // before the server is started.
    if (IsSkipped()) return;
    StartServer();
    // VENTAS goes in before COSTOS, so plain insertion order would fail the order check on the PDF
    // text.
    Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI) VALUES "
         "(1, 'VENTAS', 'Ventas del mes', 100), (1, 'COSTOS', 'Costos del mes', 80)");
    SDCOMConnection connection;
    connection.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection.Open();
    // A failed ASSERT returns from SetUp at once, so no report is saved without a login.
    ASSERT_EQ(Login(connection.AppServer(), "ANA", "clave-ana-1", 1), 0);
    DynamicReportStore(connection)
        .GuardarReporte(
            "frmIgVaria", "ANA", "Metas",
            TemplateToJson(GenerarReporte({{"Variable", "COD_VARI"}, {"Meta", "MET_SATI"}})));
    connection.Close();
    // The name of a parameterized test holds a slash, as in Name/0, which would read as a
    // directory in the path. The process id keeps runs side by side from sharing a PDF.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    pdf_ = std::filesystem::temp_directory_path() /
           ("qz-report-" + std::to_string(::getpid()) + "-" + name + ".pdf");
  }
  void TearDown() override {
    // Removing a path that does not exist only returns false, so tests that write no PDF end the
    // same way.
    std::filesystem::remove(pdf_);
    ServerTest::TearDown();
  }
  qz::testing::Outcome Report(const std::string& window, const std::string& number) {
    return qz::testing::RunQz(
        {"report", window, "--server", "127.0.0.1:" + std::to_string(port_), "--user", "ANA",
         "--company", "1", "--number", number, "--pdf", pdf_.string()},
        {{"QZ_PASSWORD", "clave-ana-1"}});
  }

  std::filesystem::path pdf_;
};

TEST_P(QzReport, WritesTheSavedReportOnTheWindowsRows) {
  // The report was saved under frmIgVaria, so the lower case here also holds the command to
  // finding a window whatever the case of its name.
  const qz::testing::Outcome o = Report("frmigvaria", "1");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "1\n");
  std::string text;
  FILE* pipe = ::popen(("pdftotext -layout '" + pdf_.string() + "' -").c_str(), "r");
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  ::pclose(pipe);
  for (const char* expected : {"Reporte Dinámico Variables de Gestión", "Variable", "Meta",
                               "COSTOS", "VENTAS", "Página 1 de 1"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_LT(text.find("COSTOS"), text.find("VENTAS"));  // the window's order
}

TEST_P(QzReport, ReadsALocalDatabaseInProcessToo) {
  if (IsPostgres()) GTEST_SKIP() << "a local database is a SQLite file";
  const qz::testing::Outcome o =
      qz::testing::RunQz({"report", "frmIgVaria", "--db", target_, "--user", "ANA", "--company",
                          "1", "--number", "1", "--pdf", pdf_.string()},
                         {{"QZ_PASSWORD", "clave-ana-1"}});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "1\n");
  EXPECT_TRUE(std::filesystem::exists(pdf_));
}

TEST_P(QzReport, RefusesToWriteOverTheDatabaseItReads) {
  if (IsPostgres()) GTEST_SKIP() << "a local database is a SQLite file";
  const std::string wal = target_ + "-wal";
  // SQLite's write-ahead log can hold committed rows not yet in the main file, so it must be
  // refused like the database itself.
  for (const std::string& out : {target_, wal}) {
    const qz::testing::Outcome o =
        qz::testing::RunQz({"report", "frmIgVaria", "--db", target_, "--user", "ANA", "--company",
                            "1", "--number", "1", "--pdf", out},
                           {{"QZ_PASSWORD", "clave-ana-1"}});
    EXPECT_EQ(o.status, 1) << out;
    EXPECT_NE(o.err.find("No se puede escribir en \"" + out +
                         "\": es la base de datos abierta o uno de sus archivos de diario."),
              std::string::npos)
        << o.err;
  }
  // A login that still succeeds shows that the refusals left the database usable.
  EXPECT_EQ(Login(*Connect(), "ANA", "clave-ana-1", 1), 0);
}

TEST_P(QzReport, RefusesAnUnknownWindowOrReport) {
  const qz::testing::Outcome window = Report("frmNada", "1");
  EXPECT_EQ(window.status, 1);
  EXPECT_NE(window.err.find("no maintenance window frmNada"), std::string::npos) << window.err;
  const qz::testing::Outcome report = Report("frmIgVaria", "2");
  EXPECT_EQ(report.status, 1);
  EXPECT_NE(report.err.find("No existe el reporte dinámico 2 de frmIgVaria."), std::string::npos)
      << report.err;
  // A refusal has to come before the output file is created, so neither one may leave a PDF.
  EXPECT_FALSE(std::filesystem::exists(pdf_));
}

QZ_OVER_NETWORK(QzReport);

}  // namespace
}  // namespace quorix::testing

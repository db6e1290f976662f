// qz export of a maintenance window's rows on the real application server (in process with
// --db, over the network with --server; SQLite and PostgreSQL): the main dataset and its detail
// as the export menu opens them, read back byte for byte, by the sqlite3 shell, by openpyxl and
// by Python's XML parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/date_time.h"
#include "platform/file_io.h"
#include "platform/tests/temp_dir.h"
#include "qz_process.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

using qz::testing::Outcome;
using qz::testing::RunQz;

// Returns what the command wrote to standard output. A non-zero exit adds "[failed]", so a
// comparison with the expected text fails even when the output itself was right.
std::string RunCommand(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  std::string out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  if (::pclose(pipe) != 0) out += "[failed]";
  return out;
}

class QZ_SUITE(QzExportWindow) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    Exec("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, FEC_NACI) VALUES "
         "(1, 20, 'Luis', 'Pérez', NULL), (1, 10, 'Ana', 'Núñez', ?), (2, 5, 'Otro', 'X', NULL), "
         "(2, 10, 'Otra', 'Y', NULL)",
         {Variant(EncodeDate(1990, 4, 30))});
    Exec(
        "INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, SAL_BASI) VALUES "
        "(1, 10, 2, 'A', 1500.5), (1, 10, 1, 'R', 1000), (1, 20, 1, 'A', 2000), (2, 10, 9, 'A', 1)");
    if (GetParam() == Transport::Network) {
      Connect();  // starts the listener
      where_ = {"--server", "127.0.0.1:" + std::to_string(port_)};
    } else {
      where_ = {"--db", target_};
    }
  }
  // As ANA (type "C" in company 1), or as LUIS, the auditor of company 1.
  Outcome Export(std::vector<std::string> args, const std::string& user = "ANA") {
    std::vector<std::string> all = {"export"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), where_.begin(), where_.end());
    for (const std::string& a :
         {std::string("--user"), user, std::string("--company"), std::string("1")})
      all.push_back(a);
    const std::string password = user == "ANA" ? "clave-ana-1" : "clave-luis-1";
    return RunQz(all, {{"QZ_PASSWORD", password}, {"QUORIX_HOME", dir_.Path().string()}});
  }
  std::string Path(const char* name) { return (dir_ / name).string(); }

  testing_support::TempDir dir_;
  std::vector<std::string> where_;
};

TEST_P(QZ_SUITE(QzExportWindow), TheMainDatasetAsTextAndXml) {
  Outcome o = Export({"frmBiEmple", "--format", "txt", "--out", Path("e.txt"), "--fields",
                      "NOM_EMPL,COD_EMPL,FEC_NACI"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "2\n");
  EXPECT_EQ(ReadFileIfExists(dir_ / "e.txt").value_or("<none>"),
            "Ana\t10\t1990-04-30\nLuis\t20\t\n");

  o = Export({"frmbiemple", "--format", "xml", "--out", Path("e.xml")});
  ASSERT_EQ(o.status, 0) << o.err;
  std::ofstream(dir_ / "read.py")
      << "import sys, xml.etree.ElementTree as E\n"
         "rows=E.parse(sys.argv[1]).getroot().iter('ROW')\n"
         "for r in rows: print(r.get('COD_EMPR'), r.get('COD_EMPL'), r.get('APE_EMPL'))\n";
  EXPECT_EQ(RunCommand("python3 '" + Path("read.py") + "' '" + Path("e.xml") + "'"),
            "1 10 Núñez\n1 20 Pérez\n");
}

TEST_P(QZ_SUITE(QzExportWindow), TheDetailFollowsTheFirstRecordUnderTheMainCondition) {
  // The detail belongs to the first main record, Ana with code 10, so two of the four contracts
  // are exported. The column types show in the shell's output: COD_EMPL is DOUBLE and prints 10.0,
  // while NRO_CONT is SMALLINT and prints 1.
  Outcome o = Export({"frmBiEmple", "--detail", "Contratos", "--format", "sqlite", "--out",
                      Path("c.sqlite"), "--fields", "COD_EMPL,NRO_CONT,SAL_BASI"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "2\n");
  EXPECT_EQ(RunCommand("sqlite3 -separator '|' '" + Path("c.sqlite") +
                       "' 'SELECT name, type FROM pragma_table_info(\"QryNmContr\");"
                       " SELECT * FROM \"QryNmContr\" ORDER BY NRO_CONT;'"),
            "COD_EMPL|DOUBLE\nNRO_CONT|SMALLINT\nSAL_BASI|DOUBLE\n"
            "10.0|1|1000.0\n10.0|2|1500.5\n");

  // A detail can also be chosen by number; 1 opens the same dataset as "Contratos", as the sheet
  // title confirms. The script sorts the rows before printing them.
  o = Export({"frmBiEmple", "--detail", "1", "--format", "xlsx", "--out", Path("c.xlsx"),
              "--fields", "NRO_CONT,IND_ACTI"});
  ASSERT_EQ(o.status, 0) << o.err;
  std::ofstream(dir_ / "read.py") << "import openpyxl,sys\n"
                                     "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                     "print(ws.title)\n"
                                     "r=list(ws.iter_rows(values_only=True))\n"
                                     "print(r[0]); print(sorted(r[1:]))\n";
  // The contracts of one employee come in no given order among themselves.
  EXPECT_EQ(RunCommand("/usr/bin/python3 '" + Path("read.py") + "' '" + Path("c.xlsx") + "'"),
            "QryNmContr\n('Número de Contrato', 'Activo')\n[(1, 'R'), (2, 'A')]\n");

  // An unknown detail must fail before the output is created, so no empty file is left behind.
  o = Export({"frmBiEmple", "--detail", "Nóminas", "--format", "txt", "--out", Path("n.txt")});
  EXPECT_NE(o.status, 0);
  EXPECT_NE(o.err.find("the window frmBiEmple has no detail Nóminas"), std::string::npos) << o.err;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "n.txt"));
}

TEST_P(QZ_SUITE(QzExportWindow), TheFieldsFollowTheChoosersRulesForTheUser) {
  Exec("UPDATE BI_EMPLE SET ACT_USUA = 'AUDITADO'");
  // A field the chooser does not offer the user is refused by name, and nothing is written.
  for (const char* format : {"xlsx", "txt"}) {
    SCOPED_TRACE(format);
    Outcome o = Export({"frmBiEmple", "--format", format, "--out", Path("a.out"), "--fields",
                        "NOM_EMPL,ACT_USUA"});
    EXPECT_NE(o.status, 0);
    EXPECT_NE(o.err.find("the field ACT_USUA is not offered to this user"), std::string::npos)
        << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "a.out"));
  }
  // The text export without --fields: every data field, the audit columns left out.
  Outcome o = Export({"frmBiEmple", "--format", "txt", "--out", Path("ana.txt")});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(ReadFileIfExists(dir_ / "ana.txt").value_or("").find("AUDITADO"), std::string::npos);
  // The auditor gets the audit columns, chosen or by default, in the text export too.
  o = Export({"frmBiEmple", "--format", "xlsx", "--out", Path("luis.xlsx"), "--fields",
              "COD_EMPL,ACT_USUA"},
             "LUIS");
  ASSERT_EQ(o.status, 0) << o.err;
  o = Export({"frmBiEmple", "--format", "txt", "--out", Path("luis.txt")}, "LUIS");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string text = ReadFileIfExists(dir_ / "luis.txt").value_or("");
  EXPECT_NE(text.find("AUDITADO"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);  // two rows, no header
}

// The database of `qz --db` is open in the process: no export may replace it or its journals,
// under any name. (Over the network the database is the server's, on its own machine.)
TEST_P(QZ_SUITE(QzExportWindow), AnExportOverTheOpenDatabaseIsRefusedAndTheDatabaseStays) {
  if (IsPostgres() || GetParam() == Transport::Network)
    GTEST_SKIP() << "only a local SQLite database is open in the qz process";
  std::filesystem::create_symlink(target_, dir_ / "link.sqlite");
  const std::string wal = target_ + "-wal", journal = target_ + "-journal";
  const struct {
    const char* format;
    std::string out;
  } cases[] = {{"sqlite", target_}, {"txt", Path("link.sqlite")}, {"xlsx", wal}, {"xml", journal}};
  for (const auto& c : cases) {
    const Outcome o = Export({"frmBiEmple", "--format", c.format, "--out", c.out});
    EXPECT_NE(o.status, 0) << c.out;
    EXPECT_NE(o.err.find("No se puede escribir en \"" + c.out +
                         "\": es la base de datos abierta o uno de sus archivos de diario. "
                         "Elija otro archivo."),
              std::string::npos)
        << o.err;
  }
  EXPECT_FALSE(std::filesystem::exists(journal));
  // Every login still works, and the rows are all there.
  const Outcome o = Export({"frmBiEmple", "--format", "txt", "--out", Path("e.txt")});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "2\n");
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(QzExportWindow));

}  // namespace
}  // namespace quorix::testing

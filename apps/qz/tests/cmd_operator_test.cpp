// What an operator runs: qz serve with its settings file and log, qz backup, qz seed on an
// existing database.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/file_io.h"
#include "platform/tests/temp_dir.h"
#include "qz_process.h"
#include "server/database.h"
#include "server/migrations.h"

namespace qz::testing {
namespace {

// Runs the operator's commands as separate processes against a private home directory and checks
// their status, their messages and the files they leave. SetUp prepares just paths and the
// environment; a test that needs a usable database calls Seed, which writes the settings, creates
// the schema and adds company 1 with its user ANA. Servers are started through ServeProcess and
// their log is read from the outcome of Stop. Some tests open the database directly afterwards to
// see what was really stored.
class QzOperatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = {{"QUORIX_HOME", home_.Path().string()},
            {"QUORIX_SERVER_SETTINGS", ""},
            {"JOURNAL_STREAM", ""}};
    // Just a path: no file exists until a test seeds it or creates it.
    db_ = (home_ / "site.sqlite").string();
  }
  // A database with the schema and the user ANA (password "clave-ana-1") in company 1.
  void Seed() {
    // Replaces any settings written earlier, so a test with settings of its own has to write them
    // after Seed.
    WriteSettings("password_hash_cost = minimal\n");
    ASSERT_EQ(RunQz({"seed", "--db", db_}, env_).status, 0);
    // The company has to be there before the user is added to it, so it is inserted directly.
    quorix::OpenDatabase(db_)->Execute(
        "INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR) VALUES (1, 'Uno')");
    // The password is given on standard input, not among the arguments.
    const Outcome user = RunQz({"user", "add", "--db", db_, "ANA", "--company", "1", "--type", "D"},
                               env_, "clave-ana-1\n");
    ASSERT_EQ(user.status, 0) << user.err;
  }
  // Truncates the file and starts it with [server], so the text given is the complete content of
  // that section.
  void WriteSettings(const std::string& text) {
    std::ofstream(home_ / "appserver.ini") << "[server]\n" << text;
  }
  Outcome Panel(int port, const std::string& password) {
    // Works on a copy, so the password does not stay in env_ for later commands.
    Env env = env_;
    env["QZ_PASSWORD"] = password;
    return RunQz({"panel", "--server", "127.0.0.1:" + std::to_string(port), "--user", "ANA",
                  "--company", "1"},
                 env);
  }

  quorix::testing_support::TempDir home_;
  Env env_;
  std::string db_;
};

TEST_F(QzOperatorTest, ServeTakesItsSettingsFileAndTheCommandLineWins) {
  Seed();
  // The file names a database in a missing directory and the level error, and the command line
  // overrides both. The address comes from the file alone, which shows that the file is read too;
  // port 0 lets the system choose a free one.
  WriteSettings("password_hash_cost = minimal\nfailed_login_delay_ms = 0\ndatabase = " +
                (home_ / "missing" / "x.sqlite").string() +
                "\nlisten = 127.0.0.1:0\nlog_level = error\n");
  ServeProcess server({"--db", db_, "--log-level", "info"}, env_);
  ASSERT_TRUE(server.Started()) << server.Stop().err;
  EXPECT_NE(Panel(server.Port(), "clave-mala-5").status, 0);
  // The result is not checked here; the call is made for the login line it leaves in the log.
  Panel(server.Port(), "clave-ana-1");
  const Outcome o = server.Stop();
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string port = std::to_string(server.Port());
  // The info lines appear although the file says error, and the database line names the path of
  // the command line.
  for (const std::string& expected :
       std::vector<std::string>{"info start version=", "database=" + db_,
                                "info listening address=http://127.0.0.1:" + port,
                                "warning login-failed user=ANA address=127.0.0.1",
                                "info login user=ANA ", "info stop signal=TERM"})
    EXPECT_NE(o.err.find(expected), std::string::npos) << expected << "\n" << o.err;
  // Neither the wrong password nor the right one may reach the log.
  EXPECT_EQ(o.err.find("clave-mala-5"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("clave-ana-1"), std::string::npos) << o.err;
  // Standard output carries this one line and nothing else; the log goes to standard error.
  EXPECT_EQ(o.out, "qz-appserver listening on http://127.0.0.1:" + port + "\n");
}

TEST_F(QzOperatorTest, UnderTheJournalEachLineStartsWithItsPriorityAndNoTime) {
  Seed();
  Env env = env_;
  // systemd sets this variable to the device and inode of the journal stream, written as two
  // numbers with a colon.
  env["JOURNAL_STREAM"] = "8:12345";
  ServeProcess server({"--db", db_, "--listen", "127.0.0.1:0"}, env);
  ASSERT_TRUE(server.Started());
  const Outcome o = server.Stop();
  // The 6 is the syslog priority for info. Finding the text at position 0 shows that no time comes
  // before it.
  EXPECT_EQ(o.err.rfind("<6>info start version=", 0), 0u) << o.err;
  // The leading newline ties the prefix to the start of a line, so later lines are checked as well
  // as the first.
  EXPECT_NE(o.err.find("\n<6>info listening address="), std::string::npos) << o.err;
}

TEST_F(QzOperatorTest, ABadSettingStopsTheServerWithAMessageNamingIt) {
  Seed();
  // This path is never created. The case with just tls_cert must complain of the absent tls_key,
  // and the one with both must name the certificate it cannot read.
  const std::string cert = (home_ / "missing.crt").string();
  // named is the text the message has to contain: the setting, the option or the bad value that
  // the operator must look for.
  const struct {
    std::string settings;
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {"listen = somewhere\n", {"--db", db_}, "listen"},
      {"", {"--db", db_, "--listen", "127.0.0.1"}, "--listen"},
      {"lisen = 127.0.0.1:0\n", {"--db", db_}, "lisen"},
      {"", {"--listen", "127.0.0.1:0"}, "database"},
      {"tls_cert = " + cert + "\n", {"--db", db_, "--listen", "127.0.0.1:0"}, "tls_key"},
      {"tls_cert = " + cert + "\ntls_key = " + cert + "\n",
       {"--db", db_, "--listen", "127.0.0.1:0"},
       "tls_cert " + cert},
      {"log_level = chatty\n", {"--db", db_, "--listen", "127.0.0.1:0"}, "chatty"},
  };
  for (const auto& c : cases) {
    WriteSettings("password_hash_cost = minimal\n" + c.settings);
    ServeProcess server(c.args, env_);
    // Stop is called even though the server did not start, because it returns the status and the
    // error text of the process.
    EXPECT_FALSE(server.Started()) << c.named;
    const Outcome o = server.Stop();
    EXPECT_EQ(o.status, 1) << c.named;
    EXPECT_NE(o.err.find(c.named), std::string::npos) << c.named << ": " << o.err;
  }
}

TEST_F(QzOperatorTest, BackupCopiesTheDatabaseWhileTheServerRuns) {
  Seed();
  WriteSettings("password_hash_cost = minimal\n");
  ServeProcess server({"--db", db_, "--listen", "127.0.0.1:0"}, env_);
  ASSERT_TRUE(server.Started());
  // Makes the server use its database before the copy is taken.
  Panel(server.Port(), "clave-ana-1");
  const std::string copy = (home_ / "copy.sqlite").string();
  const Outcome o = RunQz({"backup", "--db", db_, copy}, env_);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find(copy + ": "), std::string::npos) << o.out;
  // The server is stopped before the copy is opened, and the copy must stand on its own.
  server.Stop();
  auto restored = quorix::OpenDatabase(copy);
  // The copy must have the newest schema version and the one user made by Seed, so both structure
  // and data came across.
  EXPECT_EQ(quorix::SchemaVersion(*restored), quorix::Migrations().back().version);
  EXPECT_EQ(restored->Query("SELECT COD_USUA FROM GN_USUAR").rows.size(), 1u);
  // A write-ahead log with content beside the copy would mean that part of the data is outside the
  // main file. The size is asked only if the file exists, because file_size throws on a missing
  // one.
  EXPECT_FALSE(std::filesystem::exists(copy + "-wal") &&
               std::filesystem::file_size(copy + "-wal") > 0);
}

TEST_F(QzOperatorTest, BackupRefusesAMissingDatabaseAndPostgres) {
  const std::string copy = (home_ / "copy.sqlite").string();
  const Outcome missing = RunQz({"backup", "--db", (home_ / "none.sqlite").string(), copy}, env_);
  EXPECT_EQ(missing.status, 1);
  // Opening a SQLite path can create the file, so the refusal must leave no new source behind, and
  // no finished or partial copy either.
  EXPECT_FALSE(std::filesystem::exists(home_ / "none.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_FALSE(std::filesystem::exists(copy + ".partial"));
  const Outcome pg = RunQz({"backup", "--db", "postgresql://quorix@db/quorix", copy}, env_);
  EXPECT_EQ(pg.status, 1);
  // PostgreSQL has its own tool, and the refusal must point the operator to it.
  EXPECT_NE(pg.err.find("pg_dump"), std::string::npos) << pg.err;
  // No destination is given here, which is also an error.
  EXPECT_EQ(RunQz({"backup", "--db", db_}, env_).status, 1);
}

// Only qz seed makes a database: the other commands refuse an empty file and leave it empty.
TEST_F(QzOperatorTest, AnEmptyFileIsNoDatabaseButForTheSeed) {
  // Opening and closing the stream leaves a file of zero bytes, which SQLite itself would accept
  // as a new database.
  std::ofstream(db_).close();
  Env env = env_;
  // panel takes the password from here and user add from standard input; giving both to all the
  // commands lets one loop run them.
  env["QZ_PASSWORD"] = "clave-ana-1";
  const std::vector<std::vector<std::string>> commands = {
      {"serve", "--db", db_, "--listen", "127.0.0.1:0"},
      {"panel", "--db", db_, "--user", "ANA", "--company", "1"},
      {"user", "add", "--db", db_, "ANA"},
      {"user", "grant", "--db", db_, "ANA", "--company", "1", "--type", "C", "--permissions",
       "SSSSSNNNN"},
      {"backup", "--db", db_, (home_ / "copy.sqlite").string()}};
  for (const auto& command : commands) {
    const Outcome o = RunQz(command, env, "clave-ana-1\n");
    EXPECT_EQ(o.status, 1) << command[0] << ": " << o.out;
    EXPECT_NE(o.err.find("no es una base de Quorix: créela con qz seed"), std::string::npos)
        << command[0] << ": " << o.err;
    // The size must still be 0: a command that wrote a schema before refusing would be caught
    // here.
    EXPECT_EQ(std::filesystem::file_size(db_), 0u) << command[0];
  }
  EXPECT_FALSE(std::filesystem::exists(home_ / "copy.sqlite"));
  // The same empty file is then seeded, and user add, refused above, works on it.
  EXPECT_EQ(RunQz({"seed", "--db", db_}, env_).status, 0);
  EXPECT_EQ(RunQz({"user", "add", "--db", db_, "ANA"}, env_, "clave-ana-1\n").status, 0);
}

TEST_F(QzOperatorTest, SeedOnAnExistingDatabaseRunsOnlyThePendingMigrations) {
  const Outcome first = RunQz({"seed", "--db", db_}, env_);
  ASSERT_EQ(first.status, 0) << first.err;
  const int latest = quorix::Migrations().back().version;
  for (const quorix::Migration& m : quorix::Migrations())
    EXPECT_NE(
        first.out.find("applied migration " + std::to_string(m.version) + ": " + m.description),
        std::string::npos)
        << first.out;
  const Outcome again = RunQz({"seed", "--db", db_}, env_);
  // The exact comparison shows that a second seed reports no migration at all.
  EXPECT_EQ(again.out, "schema version " + std::to_string(latest) + "\n");
  // A database of the previous version (without what the last migration makes, the web pages'
  // tokens): only the last migration runs.
  {
    // The block closes the database before qz opens it. Dropping the table and deleting the newest
    // version row puts it back one step, so this part depends on what the last migration makes:
    // when a migration is added, the statements here must undo that one instead.
    auto db = quorix::OpenDatabase(db_);
    db->ExecuteScript("DROP TABLE QZ_WEBTK");
    db->ExecuteScript("DELETE FROM QZ_SCHEMA_VERSION WHERE VERSION = " + std::to_string(latest));
  }
  const Outcome upgrade = RunQz({"seed", "--db", db_}, env_);
  EXPECT_EQ(upgrade.out, "applied migration " + std::to_string(latest) + ": " +
                             quorix::Migrations().back().description + "\nschema version " +
                             std::to_string(latest) + "\n");
}

// The site's companies are managed with qz company; the user commands then find them.
TEST_F(QzOperatorTest, CompaniesAreAddedRenamedAndListedAndBadOnesRefused) {
  WriteSettings("password_hash_cost = minimal\n");
  ASSERT_EQ(RunQz({"seed", "--db", db_}, env_).status, 0);
  // Company 2 is added before company 1, so the expected list shows that the order is by code and
  // not by insertion.
  ASSERT_EQ(RunQz({"company", "add", "--db", db_, "2", "Filial del sitio"}, env_).status, 0);
  ASSERT_EQ(RunQz({"company", "add", "--db", db_, "1", "Empresa"}, env_).status, 0);
  ASSERT_EQ(RunQz({"company", "rename", "--db", db_, "1", "Empresa del Pacífico"}, env_).status, 0);
  const Outcome list = RunQz({"company", "list", "--db", db_}, env_);
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, "1\tEmpresa del Pacífico\n2\tFilial del sitio\n");
  const Outcome user = RunQz({"user", "add", "--db", db_, "ANA", "--company", "2", "--type", "D"},
                             env_, "clave-ana-1\n");
  EXPECT_EQ(user.status, 0) << user.err;

  struct Refusal {
    std::vector<std::string> args;
    std::string message;
  };
  // The cases sit at the edges of the rules: code 0 is just below the range 1 to 32767, 81
  // characters are one too many, and a name of blanks counts as empty. A code that is not a number
  // gets the same message as one out of range.
  const std::vector<Refusal> refusals = {
      {{"add", "--db", db_, "1", "Otra"}, "La empresa 1 ya existe"},
      {{"rename", "--db", db_, "7", "Otra"}, "La empresa 7 no existe"},
      {{"add", "--db", db_, "0", "Cero"}, "El código de empresa debe estar entre 1 y 32767"},
      {{"add", "--db", db_, "uno", "Uno"}, "El código de empresa debe estar entre 1 y 32767"},
      {{"add", "--db", db_, "3", "  "}, "El nombre de la empresa debe tener de 1 a 80 caracteres"},
      {{"add", "--db", db_, "3", std::string(81, 'x')},
       "El nombre de la empresa debe tener de 1 a 80 caracteres"},
      {{"add", "--db", db_, "3"}, "usage: qz company"},
      {{"add", "--db", (home_ / "none.sqlite").string(), "3", "Tres"}, "none.sqlite"},
  };
  for (const Refusal& r : refusals) {
    std::vector<std::string> args = r.args;
    // The cases leave out the command name they share, which is put in front here.
    args.insert(args.begin(), "company");
    const Outcome o = RunQz(args, env_);
    EXPECT_EQ(o.status, 1) << r.message;
    EXPECT_NE(o.err.find(r.message), std::string::npos) << o.err;
  }
  // The list must be the same as before, so no refused call added or renamed anything.
  EXPECT_EQ(RunQz({"company", "list", "--db", db_}, env_).out, list.out);
}

// Files that hold the site's data are private to their owner: a new database, its backup and
// the keys the seed makes; the operator's settings file is never rewritten.
TEST_F(QzOperatorTest, DataFilesArePrivateAndTheSettingsStayAsWritten) {
  WriteSettings("password_hash_cost = minimal\n");
  // Read before the seed, to be compared with the file afterwards.
  const std::string settings = quorix::ReadFileIfExists(home_ / "appserver.ini").value();
  ASSERT_EQ(RunQz({"seed", "--db", db_, "--demo"}, env_).status, 0);
  const std::string backup = (home_ / "copia.sqlite").string();
  const Outcome copied = RunQz({"backup", "--db", db_, backup}, env_);
  ASSERT_EQ(copied.status, 0) << copied.err;
  // Read and write for the owner and nothing for group or others, that is mode 0600.
  const auto privateMode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  for (const std::filesystem::path& file :
       {std::filesystem::path(db_), std::filesystem::path(backup), home_ / "keys.ini"})
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              privateMode)
        << file;
  EXPECT_EQ(quorix::ReadFileIfExists(home_ / "appserver.ini").value(), settings);
  // The key made by the seed goes to keys.ini, which is how appserver.ini can stay as the operator
  // wrote it.
  EXPECT_NE(quorix::ReadFileIfExists(home_ / "keys.ini").value().find("mailbox_key = "),
            std::string::npos);
}

// The shared settings clients only read: qz setting writes them, a wrong call writes nothing.
TEST_F(QzOperatorTest, SettingWritesTheSharedSettings) {
  Seed();
  // One correct call for each of the three kinds: program, webservice and switch.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"setting", "program", "--db", db_, "--launch",
                                 "https://site/qcardo?K=", "QCardo"},
        std::vector<std::string>{"setting", "webservice", "--db", db_, "EML", "1",
                                 "http://127.0.0.1:8213/idiox"},
        std::vector<std::string>{"setting", "switch", "--db", db_, "--description", "En línea",
                                 "QZELMI", "MOSTRAR_ONLINE", "S"}}) {
    const Outcome o = RunQz(args, env_);
    EXPECT_EQ(o.status, 0) << o.err;
  }
  // Wrong calls: values left out, an unknown kind, and an option given to switch that it does not
  // take.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"setting", "program", "--db", db_},
        std::vector<std::string>{"setting", "other", "--db", db_, "X"},
        std::vector<std::string>{"setting", "switch", "--db", db_, "--name", "x", "A", "B", "C"}})
    EXPECT_NE(RunQz(args, env_).status, 0);
  const auto db = quorix::OpenDatabase(db_);
  // at(0) throws if the table has no row, so a setting that was not stored fails the test instead
  // of reading past the end.
  EXPECT_EQ(quorix::VarToStr(db->Query("SELECT RUT_PROG FROM GN_PROGR").rows.at(0)[0]),
            "https://site/qcardo?K=");
  EXPECT_EQ(quorix::VarToStr(db->Query("SELECT WES_URLU FROM GN_WEBSE").rows.at(0)[0]),
            "http://127.0.0.1:8213/idiox");
  EXPECT_EQ(quorix::VarToStr(db->Query("SELECT DES_VARF FROM GN_DVARF").rows.at(0)[0]), "En línea");
}

}  // namespace
}  // namespace qz::testing

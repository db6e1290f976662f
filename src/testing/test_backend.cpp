/*
 * Gives each test a database of its own, migrated and filled with three companies and two users,
 * and a server that Connect starts on first use. SetUp has to come first, since everything else
 * works on target_, and TearDown undoes the pieces in reverse. Setup statements open a short
 * connection to target_ themselves, so no login or rights of the server apply to them.
 */
#include "testing/test_backend.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "network/network_app_server.h"
#include "server/database.h"
#include "server/demo_data.h"
#include "server/listener.h"
#include "server/migrations.h"
#include "server/secrets.h"
#include "server/sql_text.h"
#include "server/user_admin.h"

namespace quorix::testing {

namespace {

std::string TempPath() {
  // The pid tells apart processes running at once and the counter calls within one process. The
  // random part keeps a file left by an earlier process with the same pid from being reused.
  static std::atomic<int> counter{0};
  return (std::filesystem::temp_directory_path() /
          ("quorix-server-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) +
           "-" + RandomToken().substr(0, 8) + ".sqlite"))
      .string();
}

}  // namespace

std::string TransportName(const ::testing::TestParamInfo<Transport>& info) {
  return info.param == Transport::Bridge ? "Bridge" : "Network";
}

namespace {
bool postgresSelected = false;
}  // namespace

void SelectPostgres() { postgresSelected = true; }

bool ServerTest::IsPostgres() const { return postgresSelected; }

void ServerTest::SetUp() {
  if (IsPostgres()) {
    const char* base = std::getenv("QUORIX_TEST_PG");
    // The skip returns with pgDatabase_ and target_ still empty, so TearDown finds nothing to
    // remove.
    if (!base || !*base) GTEST_SKIP() << "QUORIX_TEST_PG is not set";
    pgDatabase_ = "qz_test_" + RandomToken().substr(0, 16);
    OpenDatabase(base)->ExecuteScript("CREATE DATABASE " + pgDatabase_);
    target_ = std::string(base) + " dbname=" + pgDatabase_;
  } else {
    target_ = TempPath();
  }
  std::unique_ptr<Database> db = OpenDatabase(target_);
  Migrate(*db, schemaVersion_);
  // Company 3 is granted to neither user, which leaves one company that exists but is closed to
  // both.
  Exec(
      "INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR, PAI_EMPR, EMP_DEFA) VALUES "
      "(1, 'ANDES', 'Andes Servicios S.A.', 900100, 57, 'S'), (2, 'PAC', 'Pacífico Logística', 900200, 57, 'N'), "
      "(3, 'SUR', 'Sur Comercial', 900300, 57, 'N')");
  AddUser(*db, "ANA", "Ana Gómez", "clave-ana-1", HashCost::Minimal);
  AddUser(*db, "LUIS", "Luis Pérez", "clave-luis-1", HashCost::Minimal);
  GrantTestRights();
}

void ServerTest::GrantTestRights() {
  std::unique_ptr<Database> db = OpenDatabase(target_);
  GrantCompany(*db, "ANA", 1, "C", "SSSSSNNNN");
  GrantCompany(*db, "ANA", 2, "D", "SSSSSSSSS");
  GrantCompany(*db, "LUIS", 1, "A", "NNNSSNNNN");
}

void ServerTest::TearDown() {
  // The listener was built on *server_, so it goes first, and both go before their database.
  listener_.reset();
  server_.reset();
  if (!pgDatabase_.empty()) {
    OpenDatabase(std::getenv("QUORIX_TEST_PG"))
        ->ExecuteScript("DROP DATABASE IF EXISTS " + pgDatabase_ + " WITH (FORCE)");
  } else if (!target_.empty()) {
    // SQLite may leave the two side files of its write-ahead log. Removing a file that is not
    // there is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(target_ + suffix);
  }
}

ServerSettings ServerTest::TestSettings() {
  ServerSettings s;
  // Every call makes another key, so data sealed under one settings object needs a server started
  // with that same object.
  s.mailboxKey = NewSecretKey();
  s.hashCost = HashCost::Minimal;
  s.failedLoginDelayMs = 250;
  s.failedLoginMaxDelayMs = 1000;
  s.sleep = [this](int ms) { sleeps_.push_back(ms); };
  return s;
}

void ServerTest::StartServer(ServerSettings settings) {
  // A listener still bound to the old server must not outlive it. The next Connect over the
  // network makes a new one.
  listener_.reset();
  server_ = std::make_unique<ApplicationServer>(target_, std::move(settings));
}

std::unique_ptr<IAppServer> ServerTest::Connect() {
  if (!server_) StartServer();
  if (GetParam() == Transport::Bridge) return server_->Connect();
  if (!listener_) {
    ListenerOptions options;
    // Port 0 lets the system pick a free port, which Start then returns, so parallel runs do not
    // collide.
    options.port = 0;
    listener_ = std::make_unique<Listener>(*server_, options);
    port_ = listener_->Start();
  }
  return std::make_unique<NetworkAppServer>("127.0.0.1:" + std::to_string(port_));
}

void ServerTest::DropNetworkSessions() { listener_.reset(); }

int ServerTest::Login(IAppServer& client, const std::string& user, const std::string& password,
                      int company, Variant* answer, std::string* error) {
  // The call writes back into args: element 1 starts as an empty array (bounds 0 to -1) and
  // returns the answer, element 2 returns the error text.
  std::vector<Variant> args = {
      VarArrayOf({Variant("host-1"), Variant(user), Variant(password), Variant("C"),
                  Variant(company), Variant("QZelmi"), Variant("127.0.0.1"), Variant("BRIDGE")}),
      Variant(VariantArray(0, -1)), Variant(std::string())};
  const Variant result = client.CallMethod("ProgramLogin", args);
  if (answer) *answer = args[1];
  if (error) *error = VarToStr(args[2]);
  return result.AsInteger();
}

std::unique_ptr<IAppServer> ServerTest::LoggedIn(const std::string& user, int company) {
  std::unique_ptr<IAppServer> client = Connect();
  // Any name but ANA gets the password of LUIS. A failed login is a nonfatal failure, and the
  // client is returned all the same.
  const std::string password = user == "ANA" ? "clave-ana-1" : "clave-luis-1";
  std::string error;
  EXPECT_EQ(Login(*client, user, password, company, nullptr, &error), 0) << error;
  return client;
}

std::vector<std::vector<Variant>> ServerTest::Rows(IAppServer& client, const std::string& sql) {
  return client.GetRecords("DtsPTemporal", sql, {}).rows;
}

void ServerTest::SeedDemoData(const ServerSettings& settings) {
  Exec("DELETE FROM GN_UEMPR");
  Exec("DELETE FROM GN_EMPRE");
  DemoOptions options;
  options.hashCost = HashCost::Minimal;
  SeedDemo(*OpenDatabase(target_), settings, options);
}

void ServerTest::StartDemoServer() {
  ServerSettings settings = TestSettings();
  settings.asOf = DemoAnchorDate();
  // Seeding copies nothing back, so the settings are moved away only afterwards: the server must
  // get the key that sealed the mailbox.
  SeedDemoData(settings);
  StartServer(std::move(settings));
}

void ServerTest::Exec(const std::string& sql, const std::vector<Variant>& params) {
  OpenDatabase(target_)->Execute(sql, params);
}

}  // namespace quorix::testing

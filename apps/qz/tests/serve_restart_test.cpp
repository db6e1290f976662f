// qz serve restarted under its clients, on SQLite and on the PostgreSQL of QUORIX_TEST_PG: a
// session outlives the server that opened it unless it was closed or idle too long, a write sent
// again with its request id applies once, and SIGTERM lets the request being answered finish.
// Several servers on one PostgreSQL behind HAProxy continue each other's sessions; on SQLite a
// second server on the same file refuses to start.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "data/wire_codec.h"
#include "haproxy_process.h"
#include "network/http_connection.h"
#include "network/network_app_server.h"
#include "platform/error.h"
#include "qz_process.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/server_clock.h"
#include "server/user_admin.h"

namespace {

using quorix::VarArrayOf;
using quorix::Variant;
using qz::testing::Accepts;
using qz::testing::HaproxyProcess;
using qz::testing::ServeProcess;

enum class Engine { SQLite, PostgreSQL };

const char* PostgresBase() {
  const char* base = std::getenv("QUORIX_TEST_PG");
  return base && *base ? base : nullptr;
}

// A seeded database of its own (company 1, user ANA with every letter) and the settings of the
// servers started on it, which restart on the port of the first.
class ServeRestartTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quorix-restart-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    if (GetParam() == Engine::PostgreSQL) {
      if (!PostgresBase()) GTEST_SKIP() << "QUORIX_TEST_PG is not set";
      pgDatabase_ = "qz_restart_" + std::to_string(::getpid());
      quorix::OpenDatabase(PostgresBase())
          ->ExecuteScript("DROP DATABASE IF EXISTS " + pgDatabase_ + " WITH (FORCE)");
      quorix::OpenDatabase(PostgresBase())->ExecuteScript("CREATE DATABASE " + pgDatabase_);
      target_ = std::string(PostgresBase()) + " dbname=" + pgDatabase_;
    } else {
      target_ = (dir_ / "restart.sqlite").string();
    }
    auto db = quorix::OpenDatabase(target_);
    quorix::Migrate(*db);
    db->Execute("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR) VALUES (1, 'Uno')");
    db->Execute("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, MET_MINI) VALUES (1, 'V1', 0)");
    quorix::AddUser(*db, "ANA", "Ana", "clave-ana-1", quorix::HashCost::Minimal);
    quorix::GrantCompany(*db, "ANA", 1, "C", "SSSSSSSSS");
    settings_ = (dir_ / "appserver.ini").string();
    std::ofstream(settings_) << "[server]\npassword_hash_cost = minimal\n";
  }
  void TearDown() override {
    server_.reset();
    if (!pgDatabase_.empty())
      quorix::OpenDatabase(PostgresBase())
          ->ExecuteScript("DROP DATABASE IF EXISTS " + pgDatabase_ + " WITH (FORCE)");
    std::filesystem::remove_all(dir_);
  }

  // Starts qz serve: on a free port the first time, on the same port after.
  void Start() {
    const std::string listen = "127.0.0.1:" + std::to_string(port_);
    server_ = std::make_unique<ServeProcess>(
        std::vector<std::string>{"--db", target_, "--listen", listen, "--settings", settings_});
    ASSERT_TRUE(server_->Started()) << server_->Stop().err;
    port_ = server_->Port();
  }
  void KillAndRestart() {
    server_->Kill();
    Start();
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

  std::unique_ptr<quorix::NetworkAppServer> LoggedIn() {
    auto client = std::make_unique<quorix::NetworkAppServer>(Address());
    std::vector<Variant> login = LoginArgs();
    EXPECT_EQ(client->CallMethod("ProgramLogin", login).AsInteger(), 0) << VarToStr(login[2]);
    return client;
  }
  static std::vector<Variant> LoginArgs() {
    return {VarArrayOf({Variant("h"), Variant("ANA"), Variant("clave-ana-1"), Variant("C"),
                        Variant(1), Variant("QZelmi"), Variant("127.0.0.1"), Variant("DCOM")}),
            Variant(quorix::VariantArray(0, -1)), Variant(std::string())};
  }
  static std::vector<Variant> Statement(const std::string& sql) {
    return {VarArrayOf({Variant(sql)}), Variant(quorix::VariantArray(0, -1)),
            Variant(std::string())};
  }
  double Minimum() {
    return quorix::OpenDatabase(target_)
        ->Query("SELECT MET_MINI FROM IG_VARIA WHERE COD_VARI = 'V1'")
        .rows.at(0)
        .at(0)
        .AsDouble();
  }

  std::filesystem::path dir_;
  std::string target_, pgDatabase_, settings_;
  int port_ = 0;
  std::unique_ptr<ServeProcess> server_;
};

constexpr const char* kAddOne = "UPDATE IG_VARIA SET MET_MINI = MET_MINI + 1 WHERE COD_VARI = 'V1'";

TEST_P(ServeRestartTest, AKilledServerStartedAgainGoesOnWithTheSession) {
  Start();
  auto client = LoggedIn();
  std::vector<Variant> assign = {VarArrayOf({Variant(1)})};
  client->CallMethod("AsignaEmpresa", assign);
  KillAndRestart();
  std::vector<Variant> add = Statement(kAddOne);
  ASSERT_EQ(client->CallMethod("EjecutarSQL", add).AsInteger(), 0) << VarToStr(add[2]);
  EXPECT_EQ(Minimum(), 1);
  std::vector<Variant> who = {VarArrayOf({Variant("Sesion")}), Variant()};
  ASSERT_EQ(client->CallMethod("Generic", who).AsInteger(), 0);
  const quorix::VariantArray& out = who[1].AsArray();
  EXPECT_EQ(VarToStr(out[1]), "ANA");
  EXPECT_EQ(out[2].AsInteger(), 1);
  EXPECT_EQ(VarToStr(out[3]), "QZelmi");
  // Stopped with SIGTERM the server keeps the session as well.
  server_->Stop();
  Start();
  const quorix::DataPacket rows = client->GetRecords(
      "DtsPTemporal", "SELECT MET_MINI FROM IG_VARIA WHERE COD_EMPR = 1 AND COD_VARI = 'V1'", {});
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows[0][0].AsDouble(), 1);
}

TEST_P(ServeRestartTest, ClosedAndIdleSessionsStayRefusedAfterARestart) {
  Start();
  auto closed = LoggedIn();
  std::vector<Variant> none;
  closed->CallMethod("CerrarSesion", none);
  auto idle = LoggedIn();
  server_->Kill();
  // The second client's last use lies beyond the idle limit (480 minutes).
  quorix::OpenDatabase(target_)->Execute(
      "UPDATE QZ_SESION SET FEC_ULTI = ? WHERE FEC_FINA IS NULL",
      {Variant(quorix::TDateTime(quorix::ServerClock().Now().Value() - 1))});
  Start();
  for (quorix::NetworkAppServer* client : {closed.get(), idle.get()}) {
    std::vector<Variant> add = Statement(kAddOne);
    EXPECT_THROW(client->CallMethod("EjecutarSQL", add), quorix::Error);
  }
  EXPECT_EQ(Minimum(), 0);
}

// The raw requests of a client whose answers are lost: the same request body, with its id, sent
// again on a new connection to a server started again meanwhile.
TEST_P(ServeRestartTest, AWriteSentAgainWithItsRequestIdAppliesOnce) {
  Start();
  auto http = std::make_unique<quorix::HttpConnection>("127.0.0.1", port_,
                                                       quorix::HttpConnection::Options{});
  const auto post = [&](const std::string& token, const std::string& body) {
    std::vector<std::pair<std::string, std::string>> headers;
    if (!token.empty()) headers.emplace_back("X-Quorix-Session", token);
    return http->Exchange("POST", "/rpc", headers, "application/cbor", body);
  };
  const quorix::HttpAnswer login = post(
      {}, quorix::wire::EncodeRequest(quorix::wire::CallRequest{"ProgramLogin", LoginArgs(), {}}));
  const std::string token = login.Header("X-Quorix-Session");
  ASSERT_FALSE(token.empty());
  const std::string once = quorix::wire::EncodeRequest(
      quorix::wire::CallRequest{"EjecutarSQL", Statement(kAddOne), "w-1"});
  const quorix::HttpAnswer first = post(token, once);
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(post(token, once).body, first.body);
  KillAndRestart();
  http = std::make_unique<quorix::HttpConnection>("127.0.0.1", port_,
                                                  quorix::HttpConnection::Options{});
  const quorix::HttpAnswer again = post(token, once);
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.body, first.body);
  EXPECT_EQ(Minimum(), 1);
  // Another id is another write; a write without one is not deduplicated.
  post(token, quorix::wire::EncodeRequest(
                  quorix::wire::CallRequest{"EjecutarSQL", Statement(kAddOne), "w-2"}));
  const std::string plain =
      quorix::wire::EncodeRequest(quorix::wire::CallRequest{"EjecutarSQL", Statement(kAddOne), {}});
  post(token, plain);
  post(token, plain);
  EXPECT_EQ(Minimum(), 4);

  // A delta: the insert sent again would be refused by the key; with its id it is answered as the
  // first time.
  quorix::NetworkAppServer reader(Address());
  std::vector<Variant> loginArgs = LoginArgs();
  reader.CallMethod("ProgramLogin", loginArgs);
  const char* sql = "SELECT COD_EMPR, COD_VARI FROM IG_VARIA WHERE COD_EMPR = 1";
  quorix::Delta delta;
  delta.fields = reader.GetRecords("DtsPTemporal", sql, {}).fields;
  delta.records.push_back({quorix::UpdateKind::Insert, {}, {Variant(1), Variant("V2")}});
  const std::string apply = quorix::wire::EncodeRequest(
      quorix::wire::ApplyRequest{"DtsPTemporal", sql, delta, -1, "d-1"});
  const quorix::HttpAnswer applied = post(token, apply);
  EXPECT_TRUE(quorix::wire::DecodeApplyReply(applied.body).empty());
  KillAndRestart();
  http = std::make_unique<quorix::HttpConnection>("127.0.0.1", port_,
                                                  quorix::HttpConnection::Options{});
  EXPECT_TRUE(quorix::wire::DecodeApplyReply(post(token, apply).body).empty());
  const auto count = [&](const char* sql) {
    return quorix::OpenDatabase(target_)->Query(sql).rows[0][0].AsInt64();
  };
  EXPECT_EQ(count("SELECT COUNT(*) FROM IG_VARIA WHERE COD_VARI = 'V2'"), 1);
  // Only the answer of the session's last write is kept.
  EXPECT_EQ(count("SELECT COUNT(*) FROM QZ_PETIC"), 1);
}

// The client's statement waits for a row lock of the test's own transaction: SIGTERM arrives while
// it is being answered, the server stops accepting, and the statement still ends well once the
// lock goes (PostgreSQL, where the wait can be seen from outside).
TEST_P(ServeRestartTest, SigtermLetsTheRequestBeingAnsweredFinish) {
  if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "the lock wait is watched on PostgreSQL";
  Start();
  auto client = LoggedIn();
  auto holder = quorix::OpenDatabase(target_);
  holder->Begin(quorix::TxMode::ReadWrite);
  holder->Execute("UPDATE IG_VARIA SET MET_SATI = 5 WHERE COD_VARI = 'V1'");
  int result = -1;
  std::string error;
  std::thread waiting([&] {
    std::vector<Variant> add = Statement(kAddOne);
    result = client->CallMethod("EjecutarSQL", add).AsInteger();
    error = VarToStr(add[2]);
  });
  auto watcher = quorix::OpenDatabase(target_);
  while (watcher
             ->Query("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                     "AND wait_event_type = 'Lock'")
             .rows[0][0]
             .AsInt64() == 0)
    std::this_thread::yield();
  ::kill(server_->Pid(), SIGTERM);
  while (Accepts(port_)) std::this_thread::yield();
  holder->Commit();
  waiting.join();
  EXPECT_EQ(result, 0) << error;
  EXPECT_EQ(Minimum(), 1);
  EXPECT_EQ(server_->Stop().status, 0);
}

// The company of every call is the one the session last changed to, on whichever server it lands.
TEST_P(ServeRestartTest, ServersBehindHaproxyAnswerForTheCompanyTheSessionChangedTo) {
  if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "several servers share PostgreSQL";
  if (HaproxyProcess::Binary().empty()) GTEST_SKIP() << "haproxy is not installed";
  {
    auto db = quorix::OpenDatabase(target_);
    db->Execute("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR) VALUES (2, 'Dos')");
    quorix::GrantCompany(*db, "ANA", 2, "C", "SSSSSSSSS");
  }
  const std::vector<std::string> args = {"--db",        target_,      "--listen",
                                         "127.0.0.1:0", "--settings", settings_};
  ServeProcess first(args), second(args);
  ASSERT_TRUE(first.Started() && second.Started());
  HaproxyProcess proxy({first.Port(), second.Port()});
  ASSERT_TRUE(proxy.Started()) << proxy.Error();
  port_ = proxy.Port();
  auto client = LoggedIn();
  const auto company = [&] {
    std::vector<Variant> who = {VarArrayOf({Variant("Sesion")}), Variant()};
    EXPECT_EQ(client->CallMethod("Generic", who).AsInteger(), 0);
    return who[1].AsArray()[2].AsInteger();
  };
  // Both servers hold the session before it changes company, then answer for the new one.
  for (int call = 0; call < 4; ++call) EXPECT_EQ(company(), 1);
  std::vector<Variant> assign = {VarArrayOf({Variant(2)})};
  client->CallMethod("AsignaEmpresa", assign);
  for (int call = 0; call < 4; ++call) EXPECT_EQ(company(), 2);
  std::vector<Variant> back = {VarArrayOf({Variant(1)})};
  client->CallMethod("AsignaEmpresa", back);
  for (int call = 0; call < 4; ++call) EXPECT_EQ(company(), 1);
  // A session closed through one server is closed on the other as well.
  std::vector<Variant> none;
  client->CallMethod("CerrarSesion", none);
  for (int call = 0; call < 2; ++call) EXPECT_THROW(company(), quorix::Error);
  const std::string logs = first.Stop().err + second.Stop().err;
  EXPECT_NE(logs.find("session-resumed"), std::string::npos) << logs;
}

// A write whose answer was lost on one server, sent again to another, is answered as the first
// time and applied once.
TEST_P(ServeRestartTest, AWriteSentAgainToAnotherServerAppliesOnce) {
  if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "several servers share PostgreSQL";
  const std::vector<std::string> args = {"--db",        target_,      "--listen",
                                         "127.0.0.1:0", "--settings", settings_};
  ServeProcess first(args), second(args);
  ASSERT_TRUE(first.Started() && second.Started());
  const auto post = [](int port, const std::string& token, const std::string& body) {
    quorix::HttpConnection http("127.0.0.1", port, quorix::HttpConnection::Options{});
    std::vector<std::pair<std::string, std::string>> headers;
    if (!token.empty()) headers.emplace_back("X-Quorix-Session", token);
    return http.Exchange("POST", "/rpc", headers, "application/cbor", body);
  };
  const std::string token =
      post(first.Port(), {},
           quorix::wire::EncodeRequest(quorix::wire::CallRequest{"ProgramLogin", LoginArgs(), {}}))
          .Header("X-Quorix-Session");
  ASSERT_FALSE(token.empty());
  const std::string once = quorix::wire::EncodeRequest(
      quorix::wire::CallRequest{"EjecutarSQL", Statement(kAddOne), "w-1"});
  // The second server knows the session before the first one applies the write.
  const std::string other = quorix::wire::EncodeRequest(
      quorix::wire::CallRequest{"EjecutarSQL", Statement(kAddOne), "w-0"});
  ASSERT_EQ(post(second.Port(), token, other).status, 200);
  const quorix::HttpAnswer applied = post(first.Port(), token, once);
  ASSERT_EQ(applied.status, 200);
  const quorix::HttpAnswer again = post(second.Port(), token, once);
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.body, applied.body);
  EXPECT_EQ(Minimum(), 2);
}

// One server per SQLite file; the qz commands still work on it beside the server.
TEST_P(ServeRestartTest, ASecondServerOnTheSameSqliteFileRefusesToStart) {
  if (GetParam() != Engine::SQLite) GTEST_SKIP() << "PostgreSQL takes several servers";
  Start();
  ServeProcess second({"--db", target_, "--listen", "127.0.0.1:0", "--settings", settings_});
  ASSERT_FALSE(second.Started());
  const qz::testing::Outcome refused = second.Stop();
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("Otro servidor ya sirve la base de datos " + target_ +
                             ": en SQLite solo un servidor por archivo"),
            std::string::npos)
      << refused.err;
  const qz::testing::Outcome listed = qz::testing::RunQz({"company", "list", "--db", target_});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("Uno"), std::string::npos);
  std::vector<Variant> add = Statement(kAddOne);
  ASSERT_EQ(LoggedIn()->CallMethod("EjecutarSQL", add).AsInteger(), 0) << VarToStr(add[2]);
  // Once the server has stopped, another one starts on the file.
  server_->Stop();
  Start();
}

INSTANTIATE_TEST_SUITE_P(On, ServeRestartTest,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                           return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace

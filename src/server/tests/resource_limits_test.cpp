// A client that tries to take the server's memory, connections or workers, or to get a session it
// was refused, over the network transport.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "data/cbor.h"
#include "data/wire_codec.h"
#include "platform/error.h"
#include "server/database.h"
#include "server/secrets.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

using QZ_SUITE(ResourceLimitsTest) = ServerTest;

// A call of `method` whose arguments are `count` nulls (one byte each on the wire, a Variant
// each once decoded).
std::string CallOfNulls(const std::string& method, uint64_t count) {
  cbor::Writer w;
  w.MapHead(3);
  w.Text("op"), w.Text("call");
  w.Text("method"), w.Text(method);
  w.Text("args"), w.ArrayHead(count);
  std::string body = w.Take();
  body.append(count, '\xF6');
  return body;
}

std::string LoginBody(const std::string& password, int company = 1) {
  return wire::EncodeRequest(wire::CallRequest{
      "ProgramLogin",
      {VarArrayOf({Variant("h"), Variant("ANA"), Variant(password), Variant("C"), Variant(company),
                   Variant("QZelmi"), Variant("127.0.0.1"), Variant("DCOM")}),
       Variant(VariantArray(0, -1)), Variant(std::string())},
      {}});
}

// Waits on `cv` until `done` holds; false when it has not after a minute (the test then fails
// instead of hanging).
template <class Done>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, Done done) {
  return cv.wait_for(lock, std::chrono::minutes(1), done);
}

TEST_P(QZ_SUITE(ResourceLimitsTest), SixtyMillionNullsAreNeverBuilt) {
  Connect();  // starts the listener
  httplib::Client http("127.0.0.1", port_);
  const std::string nulls = CallOfNulls("ProgramLogin", 60'000'000);
  // Without a session only a login of a login's size is read.
  const auto sessionless = http.Post("/rpc", nulls, "application/cbor");
  ASSERT_TRUE(sessionless);
  EXPECT_EQ(sessionless->status, 413);
  // With one, the values a request may make are bounded: the request is refused, the session
  // goes on.
  const auto login = http.Post("/rpc", LoginBody("clave-ana-1"), "application/cbor");
  const httplib::Headers session{
      {Listener::kSessionHeader, login->get_header_value(Listener::kSessionHeader)}};
  const auto bounded = http.Post("/rpc", session, CallOfNulls("BuscarFechaServidor", 60'000'000),
                                 "application/cbor");
  ASSERT_TRUE(bounded);
  EXPECT_EQ(bounded->status, 413);
  std::vector<Variant> args;
  try {
    wire::DecodeCallReply(bounded->body, args);
    ADD_FAILURE() << "the request was answered";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("more memory than allowed"), std::string::npos)
        << e.what();
  }
  const auto date =
      http.Post("/rpc", session, CallOfNulls("BuscarFechaServidor", 0), "application/cbor");
  EXPECT_EQ(date->status, 200);
}

// A request sent on a session that is answering another one is refused at once; the end of the
// session, sent meanwhile, ends it once that request is answered.
TEST_P(QZ_SUITE(ResourceLimitsTest), ASessionAnswersOneRequestAtATime) {
  std::mutex m;
  std::condition_variable cv;
  bool waiting = false, release = false;
  ServerSettings s = TestSettings();
  // A failed login waits here, inside its request, until the test lets it go.
  s.sleep = [&](int) {
    std::unique_lock lock(m);
    waiting = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  };
  StartServer(s);
  Connect();
  httplib::Client http("127.0.0.1", port_);
  const auto login = http.Post("/rpc", LoginBody("clave-ana-1"), "application/cbor");
  const httplib::Headers session{
      {Listener::kSessionHeader, login->get_header_value(Listener::kSessionHeader)}};
  std::thread held([&] {
    httplib::Client other("127.0.0.1", port_);
    EXPECT_EQ(other.Post("/rpc", session, LoginBody("wrong"), "application/cbor")->status, 200);
  });
  {
    std::unique_lock lock(m);
    ASSERT_TRUE(WaitFor(cv, lock, [&] { return waiting; }));
  }
  const std::string date = CallOfNulls("BuscarFechaServidor", 0);
  EXPECT_EQ(http.Post("/rpc", session, date, "application/cbor")->status, 409);
  EXPECT_EQ(http.Post("/rpc", session, CallOfNulls("CerrarSesion", 0), "application/cbor")->status,
            200);
  EXPECT_EQ(listener_->SessionCount(), 1u);
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  held.join();
  EXPECT_EQ(listener_->SessionCount(), 0u);
  EXPECT_EQ(http.Post("/rpc", session, date, "application/cbor")->status, 401);
}

// Five sessions of one user run endless statements: he runs two of them, and another user is
// served on the connections left.
TEST_P(QZ_SUITE(ResourceLimitsTest), ASixthUserIsServedWhileFiveSessionsRunEndlessStatements) {
  ServerSettings s = TestSettings();
  s.statementTimeoutMs = 0;
  s.clientConnections = 3;
  s.statementsPerUser = 2;
  StartServer(s);
  std::vector<std::unique_ptr<IAppServer>> sessions;
  for (int i = 0; i < 5; ++i) sessions.push_back(LoggedIn());
  std::mutex m;
  std::condition_variable cv;
  int refused = 0, stopped = 0;
  std::vector<std::thread> runners;
  for (auto& session : sessions) {
    runners.emplace_back([&, client = session.get()] {
      try {
        Rows(*client,
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) "
             "FROM n");
        ADD_FAILURE() << "the endless statement finished";
      } catch (const Error& e) {
        std::lock_guard lock(m);
        ++(std::string(e.what()).find("sentencias a la vez") != std::string::npos ? refused
                                                                                  : stopped);
      }
      cv.notify_all();
    });
  }
  {
    std::unique_lock lock(m);
    ASSERT_TRUE(WaitFor(cv, lock, [&] { return refused == 3; })) << refused;
  }
  auto luis = LoggedIn("LUIS");
  EXPECT_EQ(Rows(*luis, "SELECT COUNT(*) FROM GN_EMPRE")[0][0].AsInteger(), 1);  // his company
  for (;;) {
    {
      std::lock_guard lock(m);
      if (stopped == 2) break;
    }
    server_->InterruptStatements();
    std::this_thread::yield();
  }
  for (auto& t : runners) t.join();
  EXPECT_EQ(refused, 3);
}

// Twelve failures of one user at once: two wait out their delays, the others are answered at
// once.
TEST_P(QZ_SUITE(ResourceLimitsTest), TwelveSimultaneousFailuresOfOneUserDelayOnlyTwo) {
  std::mutex m;
  std::condition_variable cv;
  int waiting = 0, answered = 0;
  bool release = false;
  ServerSettings s = TestSettings();
  s.sleep = [&](int) {
    std::unique_lock lock(m);
    ++waiting;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  };
  StartServer(s);
  std::vector<std::unique_ptr<IAppServer>> clients;
  for (int i = 0; i < 12; ++i) clients.push_back(Connect());
  std::vector<std::thread> attackers;
  for (auto& c : clients)
    attackers.emplace_back([&, client = c.get()] {
      EXPECT_EQ(Login(*client, "ANA", "wrong", 1), 1);
      std::lock_guard lock(m);
      ++answered;
      cv.notify_all();
    });
  {
    std::unique_lock lock(m);
    ASSERT_TRUE(WaitFor(cv, lock, [&] { return waiting + answered == 12; }));
    EXPECT_LE(waiting, 2);
    release = true;
  }
  cv.notify_all();
  for (auto& t : attackers) t.join();
}

// A login into a company the user has no rights on answers the refusal and opens no session.
TEST_P(QZ_SUITE(ResourceLimitsTest), ARefusedLoginGivesNoSession) {
  auto client = Connect();
  Variant answer;
  ASSERT_EQ(Login(*client, "ANA", "clave-ana-1", 3, &answer), 0);
  EXPECT_TRUE(answer.AsArray()[4].AsBoolean());
  EXPECT_EQ(listener_->SessionCount(), 0u);
  for (const char* sql : {"SELECT COUNT(*) FROM GN_USUAR", "SELECT COUNT(*) FROM GN_NOTAS",
                          "SELECT COUNT(*) FROM GN_LOGBO"})
    EXPECT_THROW(Rows(*client, sql), Error) << sql;
  httplib::Client http("127.0.0.1", port_);
  const auto raw = http.Post("/rpc", LoginBody("clave-ana-1", 3), "application/cbor");
  EXPECT_EQ(raw->status, 200);
  EXPECT_EQ(raw->get_header_value(Listener::kSessionHeader), "");
}

// Only the seed makes a database: the server refuses an empty one and leaves it empty.
TEST_P(QZ_SUITE(ResourceLimitsTest), TheServerRefusesAnEmptyDatabase) {
  std::string empty;
  if (IsPostgres()) {
    const std::string name = "qz_empty_" + RandomToken().substr(0, 12);
    OpenDatabase(std::getenv("QUORIX_TEST_PG"))->ExecuteScript("CREATE DATABASE " + name);
    empty = std::string(std::getenv("QUORIX_TEST_PG")) + " dbname=" + name;
  } else {
    empty = target_ + ".empty";
    std::ofstream(empty).close();
  }
  try {
    ApplicationServer server(empty, TestSettings());
    ADD_FAILURE() << "the server opened an empty database";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("no es una base de Quorix: créela con qz seed"),
              std::string::npos)
        << e.what();
  }
  if (IsPostgres()) {
    EXPECT_TRUE(OpenDatabase(empty)
                    ->Query("SELECT 1 FROM information_schema.tables WHERE table_schema = "
                            "current_schema()")
                    .rows.empty());
    const std::string name = empty.substr(empty.rfind('=') + 1);
    OpenDatabase(std::getenv("QUORIX_TEST_PG"))
        ->ExecuteScript("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
  } else {
    EXPECT_EQ(std::filesystem::file_size(empty), 0u);
    std::filesystem::remove(empty);
  }
}

QZ_OVER_NETWORK(QZ_SUITE(ResourceLimitsTest));

}  // namespace
}  // namespace quorix::testing

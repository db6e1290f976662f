#pragma once
// The fixture of the server's integration tests: a fresh database per test (a SQLite file, or a
// database of its own on the PostgreSQL of QUORIX_TEST_PG for the "postgres" build of the
// suite), an application server on it with a user, and helpers to log in.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/app_server.h"
#include "server/app_server.h"
#include "server/listener.h"

// Suite names of the PostgreSQL build carry the prefix "Pg" so both builds list distinct tests.
#ifdef QUORIX_TEST_POSTGRES
#define QZ_SUITE(name) Pg##name
#else
#define QZ_SUITE(name) name
#endif

namespace quorix::testing {

// The fixture is compiled once, in quorix_testing; the PostgreSQL build of a suite tells it so
// from the suite's own sources (the definition below), before any test runs.
void SelectPostgres();
#ifdef QUORIX_TEST_POSTGRES
inline const bool kPostgresSelected = (SelectPostgres(), true);
#endif

// How the tests reach the server: the in-process bridge or the network listener on loopback.
enum class Transport { Bridge, Network };
std::string TransportName(const ::testing::TestParamInfo<Transport>& info);
#define QZ_OVER_BOTH_TRANSPORTS(suite)                                                            \
  INSTANTIATE_TEST_SUITE_P(Over, suite, ::testing::Values(Transport::Bridge, Transport::Network), \
                           TransportName)

#define QZ_OVER_NETWORK(suite) \
  INSTANTIATE_TEST_SUITE_P(Over, suite, ::testing::Values(Transport::Network), TransportName)

class ServerTest : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Settings of the test server: minimal hash cost, recorded (not slept) login delays.
  ServerSettings TestSettings();
  // Starts the server (after SetUp has created and seeded the database).
  void StartServer(ServerSettings settings);
  void StartServer() { StartServer(TestSettings()); }

  // A new client connection: the server's own connection object over the bridge, a network
  // transport to the listener otherwise.
  std::unique_ptr<IAppServer> Connect();
  // Stops the listener: its sessions stay in the database, where a new listener resumes them;
  // nothing over the bridge.
  void DropNetworkSessions();
  // Logs in and returns the login code; `answer` receives the answer array.
  int Login(IAppServer& client, const std::string& user, const std::string& password, int company,
            Variant* answer = nullptr, std::string* error = nullptr);
  // A connection logged in as the test user "ANA" (password "clave-ana-1") in company 1.
  std::unique_ptr<IAppServer> LoggedIn(const std::string& user = "ANA", int company = 1);
  // Runs a SELECT as ANA and returns its rows.
  std::vector<std::vector<Variant>> Rows(IAppServer& client, const std::string& sql);
  // A statement on the database, outside any client rule (test setup).
  void Exec(const std::string& sql, const std::vector<Variant>& params = {});
  // The rights of the test users: ANA in companies 1 ("C", SSSSSNNNN) and 2 ("D", SSSSSSSSS),
  // LUIS in company 1 ("A", NNNSSNNNN).
  void GrantTestRights();
  // Replaces the fixture's companies and rights by the demo data (its users DEMO and DEMOEN
  // with the password "quorix-demo"), its mailbox sealed with the key of `settings`.
  void SeedDemoData(const ServerSettings& settings);
  // The same, and starts the server on the demo's clock.
  void StartDemoServer();

  bool IsPostgres() const;

  int schemaVersion_ = 0;  // the schema SetUp makes (0: the latest)
  std::string target_;
  std::string pgDatabase_;
  std::unique_ptr<ApplicationServer> server_;
  std::unique_ptr<Listener> listener_;
  int port_ = 0;
  std::vector<int> sleeps_;
};

}  // namespace quorix::testing

#pragma once
// ApplicationServer: the server process's shared state (database connections, settings, clock,
// failed-login throttle). Each client gets its own connection object from Connect(); handed to
// SDCOMConnection it is the in-process bridge, and the network listener keeps one per client.

#include <memory>
#include <string>
#include <thread>

#include "data/app_server.h"
#include "platform/database_files.h"
#include "server/connection_pool.h"
#include "server/login_throttle.h"
#include "server/server_clock.h"
#include "server/server_settings.h"
#include "server/statement_slots.h"

namespace quorix {

class ServerConnection;
struct Session;

// A connection for one client statement, counted against its user's share while it is held.
struct ClientLease {
  StatementSlots::Slot slot;
  ConnectionPool::Lease lease;
  Database& operator*() const { return *lease; }
  Database* operator->() const { return lease.operator->(); }
};

class ApplicationServer {
 public:
  // Opens the database (a SQLite path, a postgresql:// URL or a libpq conninfo) and brings its
  // schema up to date. Throws DatabaseError or Error.
  ApplicationServer(const std::string& target, ServerSettings settings);
  ~ApplicationServer();
  ApplicationServer(const ApplicationServer&) = delete;
  ApplicationServer& operator=(const ApplicationServer&) = delete;

  // A new client connection without a session.
  std::unique_ptr<IAppServer> Connect();
  std::shared_ptr<ServerConnection> NewConnection();

  // Connections for the server's own work, and connections for client statements.
  ConnectionPool& Pool() { return pool_; }
  ConnectionPool& ClientPool() { return *clientPool_; }
  // A client connection for a statement of the session's user. Throws Error when the user runs
  // as many statements as the settings let him (statementsPerUser), DatabaseError when no
  // connection can be opened.
  ClientLease AcquireClient(const Session& session);
  Dialect::Kind DialectKind() const { return dialect_; }
  // A password hash of the settings' cost that no password matches, tried for unknown users.
  const std::string& DummyHash() const { return dummyHash_; }
  // Stops every client statement that runs (the server is stopping).
  void InterruptStatements();
  // Stops the client statements run for a request on that thread (its client has gone).
  void InterruptStatementsOf(std::thread::id thread);
  const ServerSettings& Settings() const { return settings_; }
  TDateTime Now() const { return clock_.Now(); }
  // The machine's clock, even when --as-of fixes Now(): the server's own records of sessions
  // (when they started, were last used, ended) are kept in real time.
  TDateTime RealNow() const { return ServerClock().Now(); }
  LoginThrottle& Throttle() { return throttle_; }
  static const char* Version();

 private:
  ServerSettings settings_;
  ServerClock clock_;
  Dialect::Kind dialect_;
  // A SQLite database is open in this process while the server lives: no writer may replace it.
  std::unique_ptr<OpenDatabaseFile> openFile_;
  ConnectionPool pool_;
  std::unique_ptr<ConnectionPool> clientPool_;
  std::string dummyHash_;
  LoginThrottle throttle_;
  StatementSlots slots_;
};

}  // namespace quorix

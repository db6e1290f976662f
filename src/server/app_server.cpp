/*
 * Builds a server around one database and hands out what its client connections share.
 * Construction checks the target, opens the server's own pool, migrates the schema and only then
 * opens the client pool, whose login sends owner statements back through the first pool.
 * AcquireClient pairs a per-user slot with a client connection, and the interrupt calls reach the
 * client pool alone.
 */
#include "server/app_server.h"

#include <chrono>
#include <thread>

#include "server/migrations.h"
#include "server/secrets.h"
#include "server/server_connection.h"

namespace quorix {

namespace {

// The target, after checking that it is a seeded database: opening a wrong path or an empty file
// must not create a database.
const std::string& Existing(const std::string& target) {
  // Runs while dialect_ is initialized, ahead of openFile_ and pool_, so a refused target throws
  // before either opens it.
  RequireSeededDatabase(target);
  return target;
}

ClientLogin LoginOf(const ServerSettings& settings) {
  ClientLogin login;
  login.password = settings.clientPassword;
  login.statementTimeoutMs = settings.statementTimeoutMs;
  return login;
}

}  // namespace

ApplicationServer::ApplicationServer(const std::string& target, ServerSettings settings)
    : settings_(std::move(settings)),
      clock_(settings_.asOf),
      dialect_(IsPostgresTarget(Existing(target)) ? Dialect::Kind::Postgres
                                                  : Dialect::Kind::Sqlite),
      openFile_(dialect_ == Dialect::Kind::Sqlite ? std::make_unique<OpenDatabaseFile>(target)
                                                  : nullptr),
      pool_([target] { return OpenDatabase(target); }, settings_.connections),
      dummyHash_(HashPassword(RandomToken(), settings_.hashCost)),
      throttle_(settings_.failedLoginDelayMs, settings_.failedLoginMaxDelayMs),
      slots_(settings_.statementsPerUser) {
  if (!settings_.sleep)
    settings_.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  {
    // The block returns this lease before the client pool is built: with a single server
    // connection, an owner statement run while it is held would wait forever.
    ConnectionPool::Lease db = pool_.Acquire();
    Migrate(*db);
  }
  // Client connections open on the migrated schema. What each may see is written on the
  // server's own connections.
  ClientLogin login = LoginOf(settings_);
  login.ownerStatement = [this](const std::string& sql, const std::vector<Variant>& params) {
    pool_.Acquire()->Execute(sql, params);
  };
  clientPool_ = std::make_unique<ConnectionPool>(
      [target, login] { return OpenClientDatabase(target, login); }, settings_.clientConnections);
}

ClientLease ApplicationServer::AcquireClient(const Session& session) {
  // The slot comes first, so a user over his share is refused without waiting for a connection.
  StatementSlots::Slot slot = slots_.Take(session.user);
  return ClientLease{std::move(slot), clientPool_->Acquire()};
}

void ApplicationServer::InterruptStatements() { clientPool_->InterruptAll(); }

void ApplicationServer::InterruptStatementsOf(std::thread::id thread) {
  clientPool_->InterruptThread(thread);
}

// Members go in reverse order of declaration: clientPool_ is destroyed before pool_, which its
// owner statements use.
ApplicationServer::~ApplicationServer() = default;

std::unique_ptr<IAppServer> ApplicationServer::Connect() {
  return std::make_unique<ServerConnection>(*this);
}

std::shared_ptr<ServerConnection> ApplicationServer::NewConnection() {
  return std::make_shared<ServerConnection>(*this);
}

const char* ApplicationServer::Version() { return "Quorix AppServer 0.1.0"; }

}  // namespace quorix

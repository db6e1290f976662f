#include "server/app_server.h"

#include <chrono>
#include <thread>

#include "server/migrations.h"
#include "server/server_connection.h"

namespace quorix {

ApplicationServer::ApplicationServer(const std::string& target, ServerSettings settings)
    : settings_(std::move(settings)),
      clock_(settings_.asOf),
      pool_(target, settings_.connections),
      throttle_(settings_.failedLoginDelayMs, settings_.failedLoginMaxDelayMs) {
  if (!settings_.sleep) settings_.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  ConnectionPool::Lease db = pool_.Acquire();
  Migrate(*db);
}

ApplicationServer::~ApplicationServer() = default;

std::unique_ptr<IAppServer> ApplicationServer::Connect() { return std::make_unique<ServerConnection>(*this); }

std::shared_ptr<ServerConnection> ApplicationServer::NewConnection() {
  return std::make_shared<ServerConnection>(*this);
}

const char* ApplicationServer::Version() { return "Quorix AppServer 0.1.0"; }

}  // namespace quorix

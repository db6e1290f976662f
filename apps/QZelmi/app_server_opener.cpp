#include <cstdlib>

#include "network/client_network_options.h"
#include "network/network_app_server.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "plugin_runtime.h"
#include "server/app_server.h"
#include "server/server_settings.h"

namespace quorix::plugin {
namespace {

// The in-process bridge: one client connection of an application server that runs inside the
// plug-in on the local database. The server lives as long as its connection.
class BridgeAppServer : public IAppServer {
 public:
  explicit BridgeAppServer(const std::filesystem::path& database)
      : server_(std::make_unique<ApplicationServer>(database.string(),
                                                    LoadServerSettings(LocalSettingsPath()))),
        connection_(server_->Connect()) {}

  DataPacket GetRecords(const std::string& provider, const std::string& commandText,
                        const std::vector<ParamValue>& params) override {
    return connection_->GetRecords(provider, commandText, params);
  }
  std::vector<UpdateError> ApplyUpdates(const std::string& provider, const std::string& commandText,
                                        const Delta& delta, int maxErrors) override {
    return connection_->ApplyUpdates(provider, commandText, delta, maxErrors);
  }
  Variant CallMethod(const std::string& method, std::vector<Variant>& args) override {
    return connection_->CallMethod(method, args);
  }

 private:
  std::unique_ptr<ApplicationServer> server_;
  std::unique_ptr<IAppServer> connection_;  // ends its session before the server goes
};

}  // namespace

std::filesystem::path LocalDatabase() {
  const char* db = std::getenv("QUORIX_DB");
  return db && *db ? std::filesystem::path(db) : QuorixHome() / "demo.sqlite";
}

std::unique_ptr<IAppServer> OpenAppServer(const std::string& kind, const std::string& server) {
  if (kind == "DCOM") {
    auto transport = std::make_unique<NetworkAppServer>(server, ClientNetworkOptions());
    transport->Ping();
    return transport;
  }
  const std::filesystem::path database = LocalDatabase();
  // A missing file would silently become a new, empty database.
  if (!std::filesystem::is_regular_file(database)) {
    throw Error("The local database " + database.string() + " does not exist");
  }
  return std::make_unique<BridgeAppServer>(database);
}

}  // namespace quorix::plugin

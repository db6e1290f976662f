#include <cstdlib>

#include "data/network_app_server.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "plugin_runtime.h"

namespace quorix::plugin {

std::unique_ptr<IAppServer> OpenAppServer(const std::string& kind, const std::string& server) {
  if (kind == "DCOM") return std::make_unique<NetworkAppServer>(server);
  const char* db = std::getenv("QUORIX_DB");
  const std::filesystem::path path = db && *db ? std::filesystem::path(db) : QuorixHome() / "demo.sqlite";
  throw Error("The in-process application server is not available for " + path.string());
}

}  // namespace quorix::plugin

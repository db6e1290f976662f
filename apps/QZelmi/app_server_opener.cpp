#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "data/network_app_server.h"
#include "server/app_server.h"
#include "server/server_settings.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "plugin_runtime.h"

namespace quorix::plugin {
namespace {

// Opens and closes a TCP connection to the server's address, so that an unreachable server
// fails the connect step (the transport itself connects on its first request). Throws Error.
void ProbeServer(std::string address) {
  for (const char* scheme : {"http://", "https://"}) {
    if (address.rfind(scheme, 0) == 0) address.erase(0, std::char_traits<char>::length(scheme));
  }
  while (!address.empty() && address.back() == '/') address.pop_back();
  std::string host = address.empty() ? "localhost" : address;
  std::string port = std::to_string(NetworkAppServer::kDefaultPort);
  if (!host.empty() && host.front() == '[') {  // [v6]:port
    const size_t close = host.find(']');
    if (close != std::string::npos) {
      if (close + 1 < host.size() && host[close + 1] == ':') port = host.substr(close + 2);
      host = host.substr(1, close - 1);
    }
  } else if (const size_t colon = host.rfind(':');
             colon != std::string::npos && host.find(':') == colon) {
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
    throw Error("Cannot resolve the application server " + address);
  }
  bool reached = false;
  for (addrinfo* a = found; a && !reached; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    reached = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
    ::close(fd);
  }
  ::freeaddrinfo(found);
  if (!reached) throw Error("Cannot reach the application server " + address);
}

// The in-process bridge: one client connection of an application server that runs inside the
// plug-in on the local database. The server lives as long as its connection.
class BridgeAppServer : public IAppServer {
 public:
  explicit BridgeAppServer(const std::filesystem::path& database)
      : server_(std::make_unique<ApplicationServer>(database.string(),
                                                    LoadServerSettings(DefaultSettingsPath()))),
        connection_(server_->Connect()) {}

  DataPacket GetRecords(const std::string& provider, const std::string& commandText,
                        const std::vector<ParamValue>& params) override {
    return connection_->GetRecords(provider, commandText, params);
  }
  std::vector<UpdateError> ApplyUpdates(const std::string& provider,
                                        const std::string& commandText, const Delta& delta,
                                        int maxErrors) override {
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
    auto transport = std::make_unique<NetworkAppServer>(server);
    ProbeServer(server);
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

/*
 * Reads a site's own certificate authority from the settings file and checks that the file it
 * names exists, so that a wrong path is reported before a connection is tried.
 */
#include "network/client_network_options.h"

#include "platform/error.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace quorix {

NetworkOptions ClientNetworkOptions(const std::filesystem::path& settings) {
  NetworkOptions options;
  const std::string ca = IniFile(settings).ReadString("Network", "CAFile", "");
  if (ca.empty()) return options;
  std::filesystem::path file(ca);
  // "ca.pem" named in /q/Version/quorix.ini becomes /q/Version/ca.pem.
  if (file.is_relative()) file = settings.parent_path() / file;
  if (!std::filesystem::is_regular_file(file))
    throw Error("La autoridad de certificados " + file.string() + " indicada en " +
                settings.string() + " no existe");
  options.caCertFile = file.string();
  return options;
}

NetworkOptions ClientNetworkOptions() { return ClientNetworkOptions(VersionDir() / "quorix.ini"); }

}  // namespace quorix

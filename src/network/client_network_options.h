#pragma once
// The network settings of a desk: the installation's QUORIX_HOME/Version/quorix.ini, section
// [Network]. `CAFile` names the authority (a PEM file) that the server's certificate is checked
// against instead of the system's store, for a site that signs its servers' certificates itself.

#include <filesystem>

#include "network/network_app_server.h"

namespace quorix {

// The options of the file `settings` (a missing file or key gives the defaults). A relative
// `CAFile` is taken from the file's folder. Throws Error when the file cannot be read or the
// authority file it names does not exist.
NetworkOptions ClientNetworkOptions(const std::filesystem::path& settings);
// The same for the installation's file.
NetworkOptions ClientNetworkOptions();

}  // namespace quorix

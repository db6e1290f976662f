#pragma once
// The workstation: its name, its network addresses and the user running the process.

#include <string>
#include <vector>

namespace quorix {

// The host name (gethostname); "" when it cannot be read.
std::string ComputerName();
// Every address the host name resolves to, as text: IPv4 in dotted form first, then IPv6, each
// once, in resolver order. Empty when the name does not resolve.
std::vector<std::string> WorkstationAddresses();
// The addresses of `host` by the same rule.
std::vector<std::string> HostAddresses(const std::string& host);
// The login name of the effective user (password database), else $USER, else "".
std::string OsUserName();

}  // namespace quorix

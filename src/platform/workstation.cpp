/*
 * Asks the POSIX system for the machine's name, turns host names into address texts and finds the
 * user of the process. WorkstationAddresses is ComputerName fed into HostAddresses. Failures come
 * back as empty results, not exceptions.
 */
#include "platform/workstation.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace quorix {

std::string ComputerName() {
  // gethostname may leave a truncated name unterminated; the zeroed last byte, which the call is
  // not allowed to write, ends the string.
  char buf[HOST_NAME_MAX + 1] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

std::vector<std::string> HostAddresses(const std::string& host) {
  std::vector<std::string> v4, v6;
  if (host.empty()) return v4;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Naming one socket type keeps the resolver from listing an address once per protocol.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return v4;
  for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    if (a->ai_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
      if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) == nullptr) continue;
      if (std::find(v4.begin(), v4.end(), text) == v4.end()) v4.emplace_back(text);
    } else if (a->ai_family == AF_INET6) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ai_addr);
      if (::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text) == nullptr) continue;
      if (std::find(v6.begin(), v6.end(), text) == v6.end()) v6.emplace_back(text);
    }
  }
  ::freeaddrinfo(list);
  v4.insert(v4.end(), v6.begin(), v6.end());
  return v4;
}

std::vector<std::string> WorkstationAddresses() { return HostAddresses(ComputerName()); }

std::string OsUserName() {
  // getpwuid_r stores the entry's strings in this buffer, so pw_name must be copied into the
  // result before the buffer goes.
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  // A return of 0 with found still null means that the user has no entry.
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr)
    return found->pw_name;
  const char* user = std::getenv("USER");
  return user == nullptr ? std::string() : std::string(user);
}

}  // namespace quorix

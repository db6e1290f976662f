#pragma once
// HAProxy (Debian's package) in front of `qz serve` processes for the tests and the load runs:
// round robin over the servers' loopback ports, each checked on GET /ping, on a free loopback
// port of its own.

#include <sys/types.h>

#include <string>
#include <vector>

namespace qz::testing {

// True while something accepts connections on the loopback port.
bool Accepts(int port);

class HaproxyProcess {
 public:
  // The program's path, or empty when the package is not installed.
  static std::string Binary();
  // Starts haproxy in front of the servers' ports and waits until it accepts connections;
  // Started() is false when it exited instead (Error() says why).
  explicit HaproxyProcess(const std::vector<int>& serverPorts);
  ~HaproxyProcess();
  HaproxyProcess(const HaproxyProcess&) = delete;
  HaproxyProcess& operator=(const HaproxyProcess&) = delete;

  bool Started() const { return started_; }
  int Port() const { return port_; }
  // What haproxy printed on standard error.
  std::string Error() const;

 private:
  std::string dir_;
  pid_t pid_ = -1;
  int port_ = 0;
  bool started_ = false;
};

}  // namespace qz::testing

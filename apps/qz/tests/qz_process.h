#pragma once
// Runs the built qz binary for the tests: a command to its end, or `qz serve` in the background.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace qz::testing {

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Environment variables set (or, with an empty value, removed) for the child only.
using Env = std::map<std::string, std::string>;

// Runs qz with `args`, `input` on its standard input; returns its exit code and what it printed.
Outcome RunQz(std::vector<std::string> args, const Env& env = {}, const std::string& input = {});

// `qz serve ...` running in the background until Stop().
class ServeProcess {
 public:
  // Starts the server and waits until it prints its address or exits. Started() tells which.
  ServeProcess(std::vector<std::string> args, const Env& env = {});
  ~ServeProcess();
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  bool Started() const { return port_ > 0; }
  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  // Sends SIGTERM and waits; returns the outcome (exit code, stdout, the log on stderr).
  Outcome Stop();
  // Sends SIGKILL and waits (a crash).
  Outcome Kill();

 private:
  Outcome End(int signal);

  pid_t pid_ = -1;
  int port_ = 0;
  std::string dir_;
  Outcome outcome_;
};

}  // namespace qz::testing

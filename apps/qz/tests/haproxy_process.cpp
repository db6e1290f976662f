/*
 * Writes a configuration for the given server ports into a temporary directory, starts haproxy on
 * it and polls until the chosen port takes connections. The process id records whether there is
 * still a child to stop: it is -1 after a failed start or an early exit. The directory also holds
 * the program's output, which Error reads, so it lasts as long as the object.
 */
#include "haproxy_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/file_io.h"

extern char** environ;

namespace qz::testing {

namespace {

// A loopback port nothing listens on now.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves the port at 0, which asks the system to pick a free one; getsockname
  // then reads it back. The socket is closed so that haproxy can bind the port itself.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

}  // namespace

bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

std::string HaproxyProcess::Binary() {
  for (const char* path : {"/usr/sbin/haproxy", "/usr/bin/haproxy"})
    if (::access(path, X_OK) == 0) return path;
  return {};
}

HaproxyProcess::HaproxyProcess(const std::vector<int>& serverPorts) : port_(FreePort()) {
  // mkdtemp writes the chosen name over the X characters, so it needs a string it may change.
  std::string tmpl = (std::filesystem::temp_directory_path() / "quorix-haproxy-XXXXXX").string();
  dir_ = ::mkdtemp(tmpl.data());
  std::string config =
      "defaults\n  mode http\n  timeout connect 5s\n  timeout client 60s\n  timeout server 60s\n"
      "frontend quorix\n  bind 127.0.0.1:" +
      std::to_string(port_) +
      "\n  default_backend servers\n"
      "backend servers\n  balance roundrobin\n  retries 3\n  option redispatch\n"
      "  retry-on conn-failure empty-response\n"
      "  option httpchk GET /ping\n";
  for (size_t i = 0; i < serverPorts.size(); ++i)
    config += "  server qz" + std::to_string(i + 1) +
              " 127.0.0.1:" + std::to_string(serverPorts[i]) + " check inter 1s\n";
  const std::string file = dir_ + "/haproxy.cfg", err = dir_ + "/err";
  quorix::WriteFileAtomic(file, config);
  // The -db option keeps haproxy in the foreground, so the spawned process id stays the one to
  // wait for and to signal.
  std::string binary = Binary(), f = "-f", db = "-db";
  char* argv[] = {binary.data(), f.data(), const_cast<char*>(file.c_str()), db.data(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The actions run in order: standard output is opened on the file first, then standard error
  // joins it, so Error returns both.
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv, environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&fa);
  // Until it listens, or exits (a bad configuration), within a generous bound.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // If the bound passes with the process still running, started_ stays false and pid_ is kept for
  // the destructor to stop.
  while (pid_ > 0 && std::chrono::steady_clock::now() < bound) {
    if (Accepts(port_)) {
      started_ = true;
      return;
    }
    // WNOHANG returns 0 while the child runs. Once it is reaped its number may be given to another
    // process, so pid_ is cleared and the destructor sends no signal.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::yield();
  }
}

HaproxyProcess::~HaproxyProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  std::filesystem::remove_all(dir_);
}

std::string HaproxyProcess::Error() const {
  return quorix::ReadFileIfExists(dir_ + "/err").value_or("");
}

}  // namespace qz::testing

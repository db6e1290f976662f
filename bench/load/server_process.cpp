#include "server_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace quorix::load {

ServerProcess::ServerProcess(std::string qz, std::string db, std::string home, std::string asOf)
    : qz_(std::move(qz)), db_(std::move(db)), home_(std::move(home)), asOf_(std::move(asOf)) {}

ServerProcess::~ServerProcess() {
  if (Running()) Kill();
}

void ServerProcess::Start() {
  if (Running()) throw std::runtime_error("the server is already running");
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> args = {qz_,          "serve",
                                   "--db",       db_,
                                   "--listen",   "127.0.0.1:" + std::to_string(port_),
                                   "--settings", home_ + "/appserver.ini"};
  if (!tlsCert_.empty()) {
    args.insert(args.end(), {"--tls-cert", tlsCert_, "--tls-key", tlsKey_});
  }
  if (!asOf_.empty()) {
    args.push_back("--as-of");
    args.push_back(asOf_);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"QUORIX_HOME=" + home_, "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  const int rc = posix_spawn(&pid_, qz_.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start " + qz_);
  }
  // The first line names the address: "qz-appserver listening on http://127.0.0.1:PORT".
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const size_t colon = line.rfind(':');
  if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
    Kill();
    throw std::runtime_error("the server did not start: " + line);
  }
  port_ = std::stoi(line.substr(colon + 1));
}

void ServerProcess::AddSetting(const std::string& key, const std::string& value) const {
  std::ofstream(home_ + "/appserver.ini", std::ios::app) << key << " = " << value << "\n";
}

void ServerProcess::Wait() {
  int status = 0;
  // A signal can interrupt the wait, which is then repeated.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

void ServerProcess::Stop() {
  if (!Running()) return;
  kill(pid_, SIGTERM);
  Wait();
}

void ServerProcess::Kill() {
  // Without this check pid_ could be -1, which kill() takes as every process it may signal.
  if (!Running()) return;
  kill(pid_, SIGKILL);
  Wait();
}

std::string ServerProcess::Address() const {
  return (tlsCert_.empty() ? "" : "https://") + std::string("127.0.0.1:") + std::to_string(port_);
}

long ServerProcess::RssKiB() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

namespace {

// The inodes of the TCP sockets in the network namespace of `pid`.
std::set<std::string> TcpInodes(pid_t pid) {
  std::set<std::string> inodes;
  for (const char* table : {"/net/tcp", "/net/tcp6"}) {
    std::ifstream in("/proc/" + std::to_string(pid) + table);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string field;
      for (int i = 0; i < 10 && fields >> field; ++i) {
      }
      inodes.insert(field);  // the tenth column
    }
  }
  return inodes;
}

// Counts the descriptors of `pid`, or only those that are TCP sockets.
int CountDescriptors(pid_t pid, bool socketsOnly) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  // Read before the descriptors are walked, so a connection opened in between is not counted.
  const std::set<std::string> tcp = socketsOnly ? TcpInodes(pid) : std::set<std::string>();
  DIR* dir = opendir(fds.c_str());
  if (!dir) return -1;
  int n = 0;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    if (socketsOnly) {
      char target[64];
      const ssize_t len = readlink((fds + "/" + e->d_name).c_str(), target, sizeof target - 1);
      // readlink adds no terminator, hence the explicit length; a failed call gives an empty
      // string, which is skipped below. "socket:[12345]" has 14 characters, so substr(8, 5) yields
      // "12345".
      const std::string link(target, len > 0 ? static_cast<size_t>(len) : 0);
      // "socket:[INODE]"
      if (link.rfind("socket:[", 0) != 0 || !tcp.count(link.substr(8, link.size() - 9))) continue;
    }
    ++n;
  }
  closedir(dir);
  return n;
}

}  // namespace

int ServerProcess::OpenDescriptors() const { return CountDescriptors(pid_, false); }

int ServerProcess::OpenSockets() const { return CountDescriptors(pid_, true); }

}  // namespace quorix::load

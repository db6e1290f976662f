#include "platform/posix_shell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/error.h"

extern char** environ;

namespace quorix {
namespace {

// Spawns argv[0] with the arguments; the child gets none of this process's descriptors beyond
// standard input, output and error.
pid_t Spawn(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) throw Error("No program to start");
  std::vector<char*> cargv;
  cargv.reserve(argv.size() + 1);
  for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with default signal handling, whatever this process ignores.
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attr, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, cargv[0], &actions, &attr, cargv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw Error("Cannot start '" + argv[0] + "': " + std::strerror(rc));
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

PosixShell::PosixShell(std::vector<std::string> opener, bool wait_for_exit)
    : opener_(std::move(opener)), wait_(wait_for_exit) {}

void PosixShell::Start(const std::vector<std::string>& argv) {
  const pid_t pid = Spawn(argv);
  if (wait_) {
    const int status = Wait(pid);
    if (status != 0) throw Error("'" + argv[0] + "' ended with status " + std::to_string(status));
    return;
  }
  // Reap the child when it ends, so that no zombie is left behind.
  std::thread([pid] { Wait(pid); }).detach();
}

void PosixShell::OpenDocument(const std::string& target) {
  if (target.empty()) throw Error("Nothing to open");
  std::vector<std::string> argv = opener_;
  // A relative path that starts with '-' would be read as an option of the opener.
  argv.push_back(target[0] == '-' ? "./" + target : target);
  Start(argv);
}

void PosixShell::StartProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  Start(argv);
}

int PosixShell::RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  return Wait(Spawn(argv));
}

}  // namespace quorix

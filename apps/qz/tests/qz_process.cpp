/*
 * Runs the qz binary with its standard streams tied to files in a temporary directory and hands
 * back its status and output. RunQz does it in one go: Spawn, Collect, then removal of the
 * directory. ServeProcess keeps the child running and reads its standard output through a pipe
 * until the port is known; End later signals and collects it. Collect reads the files only after
 * the wait, when the child can write no more.
 */
#include "qz_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <regex>

#include "platform/file_io.h"

extern char** environ;

namespace qz::testing {

namespace {

// Entries of env replace the parent's variables, and an empty value removes one: with QZ_PASSWORD
// set to an empty text, the child does not see the variable at all.
std::vector<std::string> ChildEnvironment(const Env& env) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (!env.count(name)) out.push_back(entry);
  }
  for (const auto& [name, value] : env)
    if (!value.empty()) out.push_back(name + "=" + value);
  return out;
}

std::string MakeDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quorix-qz-XXXXXX").string();
  return ::mkdtemp(tmpl.data());
}

// Standard output goes to the file "out" of `dir`, or to `outPipe` when it is given.
pid_t Spawn(std::vector<std::string> args, const Env& env, const std::string& dir,
            const std::string& input, int outPipe = -1) {
  args.insert(args.begin(), QZ_BINARY);
  std::vector<char*> argv;
  // These pointers lead into args, so it must not grow or change after this loop.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> vars = ChildEnvironment(env);
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  const std::string in = dir + "/in", out = dir + "/out", err = dir + "/err";
  // Written even when the input is empty, so a child that reads standard input meets end of file
  // and does not wait on the terminal.
  quorix::WriteFileAtomic(in, input);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
  // The copy on descriptor 1 does not inherit close-on-exec, so it survives into the child while
  // the pipe's own two descriptors close there.
  if (outPipe >= 0)
    posix_spawn_file_actions_adddup2(&fa, outPipe, 1);
  else
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

Outcome Collect(pid_t pid, const std::string& dir) {
  Outcome o;
  int status = 0;
  // A child ended by a signal gives -1. When the spawn failed there is nothing to wait for, and
  // the status keeps its initial value.
  if (pid > 0 && waitpid(pid, &status, 0) == pid)
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.out = quorix::ReadFileIfExists(dir + "/out").value_or("");
  o.err = quorix::ReadFileIfExists(dir + "/err").value_or("");
  return o;
}

}  // namespace

Outcome RunQz(std::vector<std::string> args, const Env& env, const std::string& input) {
  const std::string dir = MakeDir();
  const Outcome o = Collect(Spawn(std::move(args), env, dir, input), dir);
  std::filesystem::remove_all(dir);
  return o;
}

ServeProcess::ServeProcess(std::vector<std::string> args, const Env& env) : dir_(MakeDir()) {
  args.insert(args.begin(), "serve");
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  pid_ = Spawn(std::move(args), env, dir_, {}, fds[1]);
  close(fds[1]);
  // The server prints its address once it listens; the pipe ends when it exits instead.
  static const std::regex listening(R"(listening on https?://.*:(\d+)\n)");
  std::string out;
  char buffer[256];
  std::smatch m;
  // The address may arrive in pieces, so each read is added to out and the whole text is searched
  // again. The match points into out, which must stay unchanged until the port is taken from it.
  while (!std::regex_search(out, m, listening)) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    // End of file comes when the server exits, because the parent has closed its own write end.
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  // Collect looks for standard output in this file, so what came through the pipe is stored there
  // before any call to it.
  quorix::WriteFileAtomic(dir_ + "/out", out);
  if (!m.empty()) {
    port_ = std::stoi(m[1]);
    return;
  }
  // No address was printed, so the child is collected now and End later returns this outcome
  // without sending a signal.
  outcome_ = Collect(pid_, dir_);
  pid_ = -1;
}

ServeProcess::~ServeProcess() {
  // Stop comes first, since collecting the child still reads files from the directory.
  Stop();
  std::filesystem::remove_all(dir_);
}

Outcome ServeProcess::Stop() { return End(SIGTERM); }

Outcome ServeProcess::Kill() { return End(SIGKILL); }

// Only the first call signals and waits; clearing pid_ makes later ones, such as the destructor's
// after Kill, return the stored outcome.
Outcome ServeProcess::End(int signal) {
  if (pid_ > 0) {
    kill(pid_, signal);
    outcome_ = Collect(pid_, dir_);
    pid_ = -1;
  }
  return outcome_;
}

}  // namespace qz::testing

// qz serve as an operator runs it: SIGTERM stops the server within seconds of its grace for the
// requests being answered, even while a client's statement runs on past it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "network/network_app_server.h"
#include "platform/error.h"
#include "platform/tests/temp_dir.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/user_admin.h"

// Runs qz serve as a child process on a temporary database, gives it a query that never ends, and
// checks that SIGTERM still brings exit status 0 in bounded time. The child's standard output is a
// pipe, from which the test learns the port the system chose. A second thread waits on the query
// while the main thread watches the server's CPU time, sends the signal once the query is running,
// and reaps the process before it joins the thread.
extern char** environ;

namespace {

// Clock ticks of CPU the process has used.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may itself hold spaces or parentheses, so the split
  // starts after the last one. Skipping that and one space makes the first word field 3; user and
  // system time are fields 14 and 15.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

TEST(QzServe, SigtermStopsTheServerWhileAStatementRuns) {
  quorix::testing_support::TempDir dir;
  const std::string db = (dir / "serve.sqlite").string();
  {
    // The block closes this connection before the server opens the same file.
    std::unique_ptr<quorix::Database> d = quorix::OpenDatabase(db);
    quorix::Migrate(*d);
    d->Execute("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR) VALUES (1, 'Uno')");
    quorix::AddUser(*d, "ANA", "Ana", "clave-ana-1", quorix::HashCost::Minimal);
    quorix::GrantCompany(*d, "ANA", 1, "C", "SSSSSNNNN");
  }
  const std::string settings = (dir / "appserver.ini").string();
  std::ofstream(settings) << "[server]\npassword_hash_cost = minimal\nstatement_timeout_ms = 0\n"
                             "stop_grace_seconds = 1\n";
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  std::vector<std::string> args = {QZ_BINARY,  "serve",       "--db",       db,
                                   "--listen", "127.0.0.1:0", "--settings", settings};
  // The pointers lead into the strings of args, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  FILE* lines = ::fdopen(out[0], "r");
  char line[256] = {};
  // Waits for the server's first line. As the parent's write end is closed, a server that exits
  // early gives end of file and a failed check here, not a hang.
  ASSERT_NE(std::fgets(line, sizeof line, lines), nullptr);
  const std::string text = line;
  // With the last colon at index 30 and a five-digit port, the last character before the newline
  // is at 35, so the length is 35 - 30 = 5.
  const std::string port =
      text.substr(text.rfind(':') + 1, text.find_last_not_of("\n") - text.rfind(':'));

  quorix::NetworkAppServer client("127.0.0.1:" + port);
  std::vector<quorix::Variant> login = {
      quorix::VarArrayOf({quorix::Variant("h"), quorix::Variant("ANA"),
                          quorix::Variant("clave-ana-1"), quorix::Variant("C"), quorix::Variant(1),
                          quorix::Variant("QZelmi"), quorix::Variant("127.0.0.1"),
                          quorix::Variant("DCOM")}),
      quorix::Variant(quorix::VariantArray(0, -1)), quorix::Variant(std::string())};
  ASSERT_EQ(client.CallMethod("ProgramLogin", login).AsInteger(), 0);
  std::thread endless([&] {
    EXPECT_THROW(
        client.GetRecords(
            "DtsPTemporal",
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n",
            {}),
        quorix::Error);
  });
  // The statement runs once the server burns CPU for it.
  const long before = CpuTicks(pid);
  while (CpuTicks(pid) < before + 20) std::this_thread::yield();
  const auto sent = std::chrono::steady_clock::now();
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // The grace is set to 1 second, so 10 leaves room for a slow machine and still fails if stopping
  // waited for the query.
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(10));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The query cannot finish by itself, so the join comes after the server has gone.
  endless.join();
  // The read end stays open until the server has exited, so what it prints while stopping still
  // has a reader.
  std::fclose(lines);
}

}  // namespace

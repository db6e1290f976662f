// quorix-menu as a user runs it: the options turned into the host command line, the password
// from the environment, the hand-offs written for the program and cleared after it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/bstr.h"
#include "platform/registry.h"
#include "qopparams.h"
#include "testing/session_home.h"

namespace {

using quorix::testing_support::SessionHome;

struct MenuRun {
  int exitCode;
  std::string output;
};

MenuRun Menu(const std::string& arguments) {
  const std::string command =
      std::string(QUORIX_MENU_BINARY) + " " + arguments + " 2>&1 </dev/null";
  MenuRun run{0, ""};
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  const int status = pipe ? ::pclose(pipe) : -1;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the menu with `options` on the recording plug-in and the password "s3cret-menu" in the
// environment; returns the run and what the plug-in recorded.
MenuRun RecordedRun(const SessionHome& home, const std::string& options, std::string& seen) {
  const auto record = home.Path() / "record.txt";
  ::setenv("QZ_TEST_RECORD", record.c_str(), 1);
  ::setenv("QZ_TEST_EXPECTED_PASSWORD", "s3cret-menu", 1);
  ::setenv("QZ_PASSWORD", "s3cret-menu", 1);
  const MenuRun run = Menu(options + " --plugin " + std::string(QUORIX_RECORDING_PLUGIN));
  ::unsetenv("QZ_PASSWORD");
  seen = Read(record);
  return run;
}

TEST(MenuProcess, LaunchesTheProgramWithTheHostLayoutAndItsHandOffs) {
  SessionHome home;
  std::string seen;
  const MenuRun run =
      RecordedRun(home, "--user ana --company 12 --type A --criteria '/F \"AND X=1\"'", seen);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(seen.find("entry=QOpLoadDllW\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("args=QZelmi|BRIDGE|menu|localhost|ana|password-ok|12ASSSSSSSSS"),
            std::string::npos)
      << seen;
  EXPECT_NE(seen.find("|/F \"AND X=1\"|0.1.0;"), std::string::npos) << seen;
  EXPECT_NE(seen.find("param4=ONLINE\nparam7=12A\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("env-password=unset"), std::string::npos) << seen;
  EXPECT_NE(seen.find("handoff=set\ncusverq=set\nhandle="), std::string::npos) << seen;
  // Nothing of the launch is left once the program is unloaded; no password anywhere.
  quorix::Registry registry;
  EXPECT_FALSE(registry.KeyExists("\\SOFTWARE\\QUORIX\\QZelmi"));
  EXPECT_EQ(quorix::Bstr(GetParams()).ToUtf8(), "");
  EXPECT_FALSE(home.AnyFileHolds("s3cret-menu"));
  EXPECT_EQ(run.output.find("s3cret-menu"), std::string::npos);
}

// A program that opened no window (a failed login, an untrusted server, a refused launch) makes
// the menu fail, so scripts can tell.
TEST(MenuProcess, ExitsWithAFailureWhenTheProgramOpenedNoWindow) {
  SessionHome home;
  const auto record = home.Path() / "record.txt";
  ::setenv("QZ_TEST_RECORD", record.c_str(), 1);
  ::setenv("QZ_PASSWORD", "wrong", 1);
  ::setenv("QZ_TEST_NO_WINDOW", "1", 1);
  const MenuRun run = Menu("--user ana --plugin " + std::string(QUORIX_RECORDING_PLUGIN));
  ::unsetenv("QZ_TEST_NO_WINDOW");
  ::unsetenv("QZ_PASSWORD");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("without opening its window"), std::string::npos) << run.output;
}

TEST(MenuProcess, OpensAMaintenanceWindowByNameWithTheSameLaunchParameters) {
  SessionHome home;
  std::string seen;
  const MenuRun run = RecordedRun(home, "--user ana --company 12 --form frmFormaMaestro", seen);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(seen.find("entry=QOpOpenFormW frmFormaMaestro\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("args=QZelmi|BRIDGE|menu|localhost|ana|password-ok|12DSSSSSSSSS"),
            std::string::npos)
      << seen;
  EXPECT_NE(seen.find("handoff=set\ncusverq=set\nhandle="), std::string::npos) << seen;
}

TEST(MenuProcess, RefusesToRunWithoutAPassword) {
  SessionHome home;
  ::unsetenv("QZ_PASSWORD");
  const MenuRun run = Menu("--user ana --plugin " + std::string(QUORIX_RECORDING_PLUGIN));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("no password"), std::string::npos) << run.output;
}

TEST(MenuProcess, ReadsThePasswordFromStandardInputWhenAsked) {
  SessionHome home;
  const auto record = home.Path() / "record.txt";
  ::setenv("QZ_TEST_RECORD", record.c_str(), 1);
  ::setenv("QZ_TEST_EXPECTED_PASSWORD", "from-stdin-1", 1);
  ::unsetenv("QZ_PASSWORD");
  const std::string command = "echo from-stdin-1 | " + std::string(QUORIX_MENU_BINARY) +
                              " --user ana --password-stdin --history --plugin " +
                              QUORIX_RECORDING_PLUGIN;
  EXPECT_EQ(std::system(command.c_str()), 0);
  const std::string seen = Read(record);
  EXPECT_NE(seen.find("password-ok"), std::string::npos) << seen;
  EXPECT_NE(seen.find("param4=HISTORIA"), std::string::npos) << seen;
}

}  // namespace

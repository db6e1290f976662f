/*
 * Tests the parts that deal with the operating system: folders, command line, workstation names,
 * clock and starting programs. The path tests steer the code through environment variables, which
 * EnvScope restores when the test ends. The shell tests start real programs and read back a file
 * those programs wrote. The scripted prompt and the recording shell are called through their
 * interfaces, as production code would call them.
 */
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/posix_shell.h"
#include "platform/recording_shell.h"
#include "platform/scripted_prompt.h"
#include "platform/workstation.h"
#include "temp_dir.h"

namespace quorix {
namespace {

using testing_support::TempDir;

// Sets environment variables for one test and puts the old values back afterwards.
class EnvScope {
 public:
  // A null value removes the variable, which is different from setting it to empty text.
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied, because the pointer from getenv may no longer be valid after
    // setenv.
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvScope() {
    // Undone backwards, since one test may set a name several times: the entry saved first holds
    // the value from before the test and must be written last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
  // nullopt marks a variable that was not set and has to be removed again.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Paths, QuorixHomeFollowsTheEnvironment) {
  EnvScope env;
  env.Set("QUORIX_HOME", nullptr);
  env.Set("HOME", "/home/ana");
  env.Set("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(QuorixHome(), "/home/ana/.local/share/quorix");
  // A relative path here is passed over and the default below HOME still applies.
  env.Set("XDG_DATA_HOME", "relative/ignored");
  EXPECT_EQ(QuorixHome(), "/home/ana/.local/share/quorix");
  env.Set("XDG_DATA_HOME", "/data");
  EXPECT_EQ(QuorixHome(), "/data/quorix");
  // QUORIX_HOME wins over the XDG variable and is used as it is, with no "quorix" added.
  env.Set("QUORIX_HOME", "/opt/q");
  EXPECT_EQ(VersionDir(), "/opt/q/Version");
  EXPECT_EQ(ConsultasDir(), "/opt/q/Consultas");
  EXPECT_EQ(QdbLocalDir(), "/opt/q/qdblocal");
  EXPECT_EQ(AyudaDir(), "/opt/q/Ayuda");
  EXPECT_EQ(RegistryPath(), "/opt/q/registry.ini");
}

TEST(Paths, EnsureQuorixHomeCreatesTheFolders) {
  TempDir dir;
  EnvScope env;
  env.Set("QUORIX_HOME", (dir / "home").c_str());
  EnsureQuorixHome();
  for (const char* sub : {"Version", "Consultas", "qdblocal", "Ayuda"})
    EXPECT_TRUE(std::filesystem::is_directory(dir / "home" / sub)) << sub;
}

TEST(Paths, DesktopComesFromTheUserDirectories) {
  TempDir dir;
  EnvScope env;
  env.Set("HOME", dir.Path().c_str());
  env.Set("XDG_DESKTOP_DIR", nullptr);
  env.Set("XDG_CONFIG_HOME", nullptr);
  // Neither the variable nor the settings file exists yet, so the fixed name below HOME is used.
  EXPECT_EQ(DesktopDir(), dir / "Desktop");
  std::filesystem::create_directories(dir / ".config");
  std::ofstream(dir / ".config" / "user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n";
  // $HOME inside the file has to be expanded.
  EXPECT_EQ(DesktopDir(), dir.Path().string() + "/Escritorio");
  // The environment variable wins over the entry in the file.
  env.Set("XDG_DESKTOP_DIR", "/mnt/desk");
  EXPECT_EQ(DesktopDir(), "/mnt/desk");
}

TEST(Paths, DocumentsComeFromTheUserDirectoriesElseTheHome) {
  TempDir dir;
  EnvScope env;
  env.Set("HOME", dir.Path().c_str());
  env.Set("XDG_DOCUMENTS_DIR", nullptr);
  env.Set("XDG_CONFIG_HOME", nullptr);
  // Without a setting the documents folder is the home folder itself, not a subfolder as for the
  // desktop.
  EXPECT_EQ(DocumentsDir(), dir.Path());
  std::filesystem::create_directories(dir / ".config");
  // Both entries are present, so the lookup has to pick its own line and not just the first.
  std::ofstream(dir / ".config" / "user-dirs.dirs")
      << "XDG_DESKTOP_DIR=\"$HOME/Escritorio\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n";
  EXPECT_EQ(DocumentsDir(), dir.Path().string() + "/Documentos");
  env.Set("XDG_DOCUMENTS_DIR", "/mnt/docs");
  EXPECT_EQ(DocumentsDir(), "/mnt/docs");
}

TEST(CommandLine, SplitsTheArgumentBlockAndIndexesFromTheProgram) {
  using namespace std::string_literals;
  // The s suffix keeps the NULs inside the text. Each NUL ends one argument: two in a row give an
  // empty argument, and the last one ends ONLINE without adding another.
  EXPECT_EQ(SplitCommandLine("menu\0a b\0\0ONLINE\0"s),
            (std::vector<std::string>{"menu", "a b", "", "ONLINE"}));
  // This ties the test to the name of its executable.
  EXPECT_NE(ParamStr(0).find("platform_tests"), std::string::npos);
  // An index outside the range gives empty text, not an error.
  EXPECT_EQ(ParamStr(ParamCount() + 1), "");
  EXPECT_EQ(ParamStr(-1), "");
  EXPECT_EQ(static_cast<int>(HostCommandLine().size()), ParamCount() + 1);
}

TEST(Workstation, NamesTheHostUserAndAddresses) {
  EXPECT_FALSE(ComputerName().empty());
  const passwd* pw = ::getpwuid(::geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(OsUserName(), pw->pw_name);
  const auto local = HostAddresses("localhost");
  ASSERT_FALSE(local.empty());
  EXPECT_EQ(local.front(), "127.0.0.1");  // IPv4 first
  // The .invalid domain is reserved and never resolves; a failed lookup gives an empty list.
  EXPECT_TRUE(HostAddresses("no-such-host.invalid").empty());
}

TEST(Clock, FixedClockStaysUntilMovedAndSystemClockIsLocalTime) {
  FixedClock fixed(EncodeDateTime(2024, 3, 1, 8, 0, 0, 0));
  // The step is in days: 0.5 is twelve hours, from 08:00 to 20:00.
  fixed.Advance(0.5);
  EXPECT_EQ(fixed.Now(), EncodeDateTime(2024, 3, 1, 20, 0, 0, 0));
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  const DateParts now = DecodeDate(SystemClock().Now());
  // The date may have just changed between the two reads; it is at most one day apart.
  const TDateTime expected = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  EXPECT_LE(std::abs(EncodeDate(now.year, now.month, now.day) - expected), 1.0);
}

TEST(ScriptedPrompt, RecordsWhatWasAskedAndAnswersInOrder) {
  ScriptedPrompt prompt;
  prompt.Answer(true);
  prompt.Answer(false);
  IPrompt& p = prompt;
  p.ShowError("No Existe Usuario", "Quorix");
  EXPECT_TRUE(p.AskYesNo("Guardar?", ""));
  EXPECT_FALSE(p.AskOkCancel("Eliminar Registro ?", "App"));
  EXPECT_THROW(p.AskYesNo("otra", ""), Error);
  // The question that threw is recorded too, so there are four entries.
  ASSERT_EQ(prompt.History().size(), 4u);
  EXPECT_EQ(prompt.History()[0].kind, ScriptedPrompt::Kind::Error);
  EXPECT_EQ(prompt.History()[2].text, "Eliminar Registro ?");
  EXPECT_EQ(prompt.History()[2].caption, "App");
}

TEST(PosixShell, PassesArgumentsLiterallyAndReportsFailures) {
  TempDir dir;
  const std::string out = (dir / "out").string();
  // The argument reaches the program as one word, never read by a shell.
  const std::string tricky = "a b; echo pwned $(id) 'q' \"x\"";
  // After -c and the script, the next word becomes $0, so the tricky text is $1 and the output
  // path $2.
  EXPECT_EQ(PosixShell::RunProgram("sh", {"-c", "printf %s \"$1\" > \"$2\"", "sh", tricky, out}),
            0);
  EXPECT_EQ(ReadFileIfExists(out).value_or(""), tricky);
  // A non-zero exit status is returned; only a program that cannot be started throws.
  EXPECT_EQ(PosixShell::RunProgram("sh", {"-c", "exit 3"}), 3);
  EXPECT_THROW(PosixShell::RunProgram("no-such-program-quorix", {}), Error);
  // The opener is replaced by a script that writes down its argument; the target is added after
  // the last "sh" and so becomes $1. With true the call waits, so the file can be read straight
  // after.
  PosixShell waiting({"sh", "-c", "printf %s \"$1\" > " + out, "sh"}, true);
  waiting.OpenDocument("-report.pdf");  // would read as an option of the opener
  EXPECT_EQ(ReadFileIfExists(out).value_or(""), "./-report.pdf");
  // An address is passed on unchanged, without the "./" that the file name got.
  waiting.OpenDocument("https://example.com/?a=1&b=2");
  EXPECT_EQ(ReadFileIfExists(out).value_or(""), "https://example.com/?a=1&b=2");
  EXPECT_THROW(waiting.OpenDocument(""), Error);
  // When waiting, a program that starts but exits with a failure, as false does, is an error as
  // well.
  EXPECT_THROW(waiting.StartProgram("false", {}), Error);
  PosixShell detached;
  // Even without waiting, a program that cannot be found is reported to the caller.
  EXPECT_THROW(detached.StartProgram("no-such-program-quorix", {"x"}), Error);
  EXPECT_NO_THROW(detached.StartProgram("true", {}));
}

TEST(RecordingShell, RecordsInsteadOfStarting) {
  RecordingShell shell;
  IShell& s = shell;
  s.OpenDocument("/tmp/a.xlsx");
  s.StartProgram("calc", {"-x"});
  EXPECT_EQ(shell.Opened(), std::vector<std::string>{"/tmp/a.xlsx"});
  EXPECT_EQ(shell.StartedPrograms(), (std::vector<RecordingShell::Started>{{"calc", {"-x"}}}));
}

}  // namespace
}  // namespace quorix

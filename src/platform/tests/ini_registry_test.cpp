/*
 * Runs IniFile and Registry against real files, each test in a temporary folder of its own. Some
 * tests prepare or compare the raw text, because comments, order and quoting must survive a write.
 * Others open a second object on the same path, which shows what really reached the disk. The
 * concurrent tests count distinct value names at the end, so an update lost between threads or
 * processes shows up as a smaller count.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "temp_dir.h"

namespace quorix {
namespace {

using testing_support::TempDir;

// The temporary stream closes at the end of the statement, so the text is in the file before the
// caller opens it.
void Write(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// The marker keeps a missing file apart from an empty one.
std::string Read(const std::filesystem::path& p) { return ReadFileIfExists(p).value_or("<none>"); }

int FilesIn(const std::filesystem::path& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(IniFile, ReadsSectionsKeysAndQuotesWithoutRegardToCase) {
  TempDir dir;
  // The literal is split after \xF1 because a hex escape takes every hex digit that follows and
  // would swallow the "a".
  Write(dir / "textos.ini",
        "; colours of the grid\r\n[GRILLA]\r\nColorFilaA = clYellow \r\nColorFoco=\"  x \"\r\n"
        "Ancho=12\r\nMal=12a\r\n\r\n[Otra]\r\nNombre=Espa\xF1"
        "a\r\n");
  const IniFile ini(dir / "textos.ini");
  // Blanks around an unquoted value are dropped; the quotes in the next case keep them.
  EXPECT_EQ(ini.ReadString("grilla", "colorfilaa", "?"), "clYellow");
  EXPECT_EQ(ini.ReadString("GRILLA", "ColorFoco", "?"), "  x ");
  EXPECT_EQ(ini.ReadString("GRILLA", "Falta", "def"), "def");
  EXPECT_EQ(ini.ReadInteger("GRILLA", "Ancho", 0), 12);
  // "12a" is not read as 12: a value that is not wholly a number gives the default.
  EXPECT_EQ(ini.ReadInteger("GRILLA", "Mal", 7), 7);
  EXPECT_EQ(ini.ReadString("Otra", "Nombre", ""), "España");  // Windows-1252 file
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"GRILLA", "Otra"}));
  EXPECT_EQ(ini.ReadSection("grilla"),
            (std::vector<std::string>{"ColorFilaA", "ColorFoco", "Ancho", "Mal"}));
  EXPECT_TRUE(ini.ValueExists("otra", "NOMBRE"));
  EXPECT_FALSE(ini.SectionExists("Nada"));
  const IniFile missing(dir / "none.ini");
  // A file that does not exist reads as an empty one.
  EXPECT_EQ(missing.ReadString("a", "b", "d"), "d");
}

TEST(IniFile, WritesKeepCommentsAndOtherValuesAndLeaveNoTemporaryFile) {
  TempDir dir;
  Write(dir / "help.ini", "; help server\n[AYUDA]\nServidor=old\n\n[X]\nA=1\n");
  IniFile ini(dir / "help.ini");
  ini.WriteString("ayuda", "Servidor", "http://help.example");
  // Blanks at the ends would be lost on the next read, so the value has to be written in quotes.
  ini.WriteString("AYUDA", "Puerto", " 80 ");
  ini.WriteInteger("Nueva", "N", -5);
  // Deleting the last key leaves its section behind: [X] still stands in the text expected below.
  ini.DeleteKey("X", "A");
  EXPECT_EQ(Read(dir / "help.ini"),
            "; help server\n[AYUDA]\nServidor=http://help.example\nPuerto=\" 80 \"\n\n[X]\n"
            "[Nueva]\nN=-5\n");
  const IniFile again(dir / "help.ini");
  EXPECT_EQ(again.ReadString("AYUDA", "Puerto", ""), " 80 ");
  EXPECT_EQ(again.ReadInteger("Nueva", "N", 0), -5);
  ini.EraseSection("x");
  EXPECT_FALSE(IniFile(dir / "help.ini").SectionExists("X"));
  // A line break in a value, or "=" in a key, would be read back as something else, so both are
  // refused.
  EXPECT_THROW(ini.WriteString("AYUDA", "K", "two\nlines"), Error);
  EXPECT_THROW(ini.WriteString("AYUDA", "a=b", "v"), Error);
  // Only the file and its lock remain in the folder.
  EXPECT_EQ(FilesIn(dir.Path()), 2);
}

TEST(IniFile, WriterThreadsDoNotLoseEachOthersValues) {
  TempDir dir;
  const auto path = dir / "quorix.ini";
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&, t] {
      IniFile ini(path);  // each writer has its own, soon stale, copy
      // The names run from k0 to k39 without overlap (thread 3, k = 9 gives k39), so fewer than 40
      // keys means a write was lost.
      for (int k = 0; k < 10; ++k) ini.WriteInteger("S", "k" + std::to_string(t * 10 + k), k);
    });
  }
  for (auto& w : writers) w.join();
  const IniFile ini(path);
  EXPECT_EQ(ini.ReadSection("S").size(), 40u);
}

TEST(Registry, OpensWithoutCreatingOnlyExistingKeys) {
  TempDir dir;
  Registry reg(dir / "registry.ini");
  EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\QUORIX\\QZelmi", false));
  EXPECT_EQ(reg.CurrentPath(), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "registry.ini"));  // nothing written
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\QUORIX\\QZelmi", true));
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\QUORIX\\QZelmi");
  Registry other(dir / "registry.ini");
  EXPECT_TRUE(other.OpenKey("software\\quorix\\qzelmi", false));
  EXPECT_TRUE(other.KeyExists("\\SOFTWARE\\QUORIX"));  // a parent of a key exists
  // The root by itself is no key that can be opened, even when creating is allowed.
  EXPECT_THROW(reg.OpenKey("\\", true), RegistryError);
}

TEST(Registry, StoresTextAndIntegerValuesAndRefusesTheWrongKind) {
  TempDir dir;
  Registry reg(dir / "registry.ini");
  EXPECT_THROW(reg.WriteString("CusVerQ", "x"), RegistryError);  // no key open
  // With no key open, a name without a leading backslash counts from the root, which is why the
  // second object finds it as \COSYMUNDOASQ.
  ASSERT_TRUE(reg.OpenKey("CoSymUndoAsq", true));
  // Line breaks, "=", backslashes and brackets have a meaning in the file, so this text comes back
  // whole only if it is escaped.
  reg.WriteString("CusVerQ", "línea 1\nlínea=2 \\ [x]");
  reg.WriteInteger("HANDLE", -123456);
  reg.WriteString("a=b;c", "");

  Registry fresh(dir / "registry.ini");
  ASSERT_TRUE(fresh.OpenKey("\\COSYMUNDOASQ", false));
  EXPECT_EQ(fresh.ReadString("cusverq"), "línea 1\nlínea=2 \\ [x]");
  EXPECT_EQ(fresh.ReadInteger("Handle"), -123456);
  EXPECT_TRUE(fresh.ValueExists("a=b;c"));
  // A missing text value reads as empty, while a missing integer throws, as ADMON does below.
  EXPECT_EQ(fresh.ReadString("Missing"), "");
  EXPECT_EQ(fresh.GetValueNames(), (std::vector<std::string>{"CusVerQ", "HANDLE", "a=b;c"}));
  // EXPECT_THROW would check only the type; the message matters here too. FAIL() returns from the
  // test when nothing is thrown.
  try {
    fresh.ReadInteger("CusVerQ");
    FAIL();
  } catch (const RegistryError& e) {
    EXPECT_STREQ(e.what(), "Invalid data type for 'CusVerQ'");
  }
  try {
    fresh.ReadInteger("ADMON");
    FAIL();
  } catch (const RegistryError& e) {
    EXPECT_STREQ(e.what(), "Failed to get data for 'ADMON'");
  }
  EXPECT_THROW(fresh.ReadString("HANDLE"), RegistryError);
  EXPECT_TRUE(fresh.DeleteValue("HANDLE"));
  EXPECT_FALSE(fresh.DeleteValue("HANDLE"));
  // The value was deleted through the other object, after this one had opened the key.
  EXPECT_FALSE(reg.ValueExists("HANDLE"));  // every read sees the file as it is now
}

TEST(Registry, DeleteKeyRemovesEverythingBelowIt) {
  TempDir dir;
  Registry reg(dir / "registry.ini");
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\QUORIX\\QZelmi", true));
  reg.WriteInteger("HANDLE", 7);
  ASSERT_TRUE(reg.OpenKey("Sub", true));  // relative to the open key
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\QUORIX\\QZelmi\\Sub");
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\QUORIX\\Other", true));
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\QUORIX", false));
  // Only direct children are listed, in the order they were created; Sub, one level deeper, is not
  // among them.
  EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"QZelmi", "Other"}));
  EXPECT_TRUE(reg.DeleteKey("\\SOFTWARE\\QUORIX\\QZELMI"));
  EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\QUORIX\\QZelmi\\Sub"));
  EXPECT_FALSE(reg.DeleteKey("\\SOFTWARE\\QUORIX\\QZelmi"));
  EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\QUORIX\\Other"));
}

TEST(Registry, ConcurrentProcessesAndThreadsKeepEveryValue) {
  TempDir dir;
  const auto path = dir / "registry.ini";
  const auto write_many = [&](const std::string& prefix) {
    Registry reg(path);
    if (!reg.OpenKey("\\SOFTWARE\\QUORIX\\Test", true)) return false;
    for (int k = 0; k < 25; ++k) reg.WriteInteger(prefix + std::to_string(k), k);
    return true;
  };
  // The fork comes before the threads start: a child gets only the forking thread, and a lock held
  // by another would stay locked in it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must leave through _exit, whatever happens, or it would return into GoogleTest and
  // run the remaining tests a second time.
  if (child == 0) {
    bool ok = false;
    try {
      ok = write_many("p");
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  std::thread a([&] { write_many("a"); });
  std::thread b([&] { write_many("b"); });
  a.join();
  b.join();
  int status = 0;
  // The child has to be finished, and its success known, before the values are counted.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Registry reg(path);
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\QUORIX\\Test", false));
  // Three writers with 25 values each, kept apart by their prefixes.
  EXPECT_EQ(reg.GetValueNames().size(), 75u);
  EXPECT_EQ(reg.ReadInteger("p24"), 24);
}

TEST(Registry, ADamagedFileIsReportedNotGuessed) {
  TempDir dir;
  Write(dir / "registry.ini", "[Key]\nHANDLE=int:12x\n");
  Registry reg(dir / "registry.ini");
  // The bad integer already makes opening the key fail, before any value is asked for.
  EXPECT_THROW(reg.OpenKey("Key", false), RegistryError);
}

}  // namespace
}  // namespace quorix

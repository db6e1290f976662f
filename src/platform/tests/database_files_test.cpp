#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/database_files.h"
#include "platform/error.h"
#include "temp_dir.h"

namespace quorix {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

// A folder with the database "d.sqlite", its "-wal" journal, another file, and links to them.
class DatabaseFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_ / "sub");
    Touch(Db());
    Touch(dir_ / "d.sqlite-wal");
    Touch(dir_ / "other.sqlite");
    Touch(dir_ / "sub" / "d.sqlite");
    fs::create_hard_link(Db(), dir_ / "hard.sqlite");
    fs::create_symlink(Db(), dir_ / "soft.sqlite");
    fs::create_symlink(dir_ / "d.sqlite-journal", dir_ / "dangling");
    fs::create_directory_symlink(dir_.Path(), dir_ / "sub" / "up");
  }
  fs::path Db() const { return dir_ / "d.sqlite"; }

  TempDir dir_;
};

TEST_F(DatabaseFiles, TheDatabaseAndItsJournalsAreRecognisedUnderAnyName) {
  for (const fs::path& output : {
           Db(),
           dir_ / "hard.sqlite",              // another name of the same file
           dir_ / "soft.sqlite",              // a link to it
           dir_ / "sub" / "up" / "d.sqlite",  // through a linked folder
           dir_ / "sub" / ".." / "d.sqlite",  // a path with ".."
           dir_ / "d.sqlite-wal",             // its write-ahead log
           dir_ / "d.sqlite-shm",             // journals that do not exist yet
           dir_ / "sub" / "up" / "d.sqlite-journal",
           dir_ / "dangling",  // a link to where the rollback journal would be written
       }) {
    EXPECT_TRUE(IsDatabaseFile(output, Db())) << output;
  }
}

TEST_F(DatabaseFiles, OtherFilesAreNot) {
  for (const fs::path& output : {
           dir_ / "other.sqlite",
           dir_ / "sub" / "d.sqlite",  // the same name in another folder
           dir_ / "new.sqlite",
           dir_ / "d.sqlite-wal2",
           dir_ / "sub" / "d.sqlite-wal",
       }) {
    EXPECT_FALSE(IsDatabaseFile(output, Db())) << output;
  }
}

TEST_F(DatabaseFiles, ARelativePathIsResolvedFromTheWorkingFolder) {
  const fs::path saved = fs::current_path();
  fs::current_path(dir_.Path());
  EXPECT_TRUE(IsDatabaseFile("d.sqlite", Db()));
  EXPECT_TRUE(IsDatabaseFile("./sub/../d.sqlite-journal", "d.sqlite"));
  EXPECT_FALSE(IsDatabaseFile("sub/d.sqlite", "d.sqlite"));
  fs::current_path(saved);
}

TEST_F(DatabaseFiles, WritersRefuseTheFilesOfAnOpenDatabaseWhileItIsOpen) {
  RequireNotOpenDatabase(Db());
  {
    OpenDatabaseFile open(Db());
    try {
      RequireNotOpenDatabase(dir_ / "soft.sqlite");
      FAIL() << "not refused";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), ("No se puede escribir en \"" + (dir_ / "soft.sqlite").string() +
                              "\": es la base de datos abierta o uno de sus archivos de "
                              "diario. Elija otro archivo.")
                                 .c_str());
    }
    RequireNotOpenDatabase(dir_ / "other.sqlite");
  }
  RequireNotOpenDatabase(Db());
}

}  // namespace
}  // namespace quorix

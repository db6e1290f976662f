#include "platform/database_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/error.h"

namespace quorix {

namespace fs = std::filesystem;

namespace {

struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const Identity& other) const {
    return device == other.device && inode == other.inode;
  }
};

// The identity of the file a path names, links followed; false when there is none.
bool IdentityOf(const fs::path& path, Identity& id) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

// The path with every link of it resolved, as far as it exists; a link to a file that does not
// exist yet resolves to where the file would be written.
fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  if (ec) p = path;
  for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  fs::path resolved = fs::weakly_canonical(p, ec);
  return ec ? p : resolved;
}

// True when `output` and `file` are one file, or would be once created: the same folder and
// the same name.
bool SameFile(const fs::path& output, const fs::path& file) {
  Identity a, b;
  const bool outputExists = IdentityOf(output, a);
  const bool fileExists = IdentityOf(file, b);
  if (outputExists || fileExists) return outputExists && fileExists && a == b;
  Identity folderA, folderB;
  return output.filename() == file.filename() && IdentityOf(output.parent_path(), folderA) &&
         IdentityOf(file.parent_path(), folderB) && folderA == folderB;
}

std::mutex& OpenMutex() {
  static std::mutex m;
  return m;
}

std::vector<fs::path>& OpenFiles() {
  static std::vector<fs::path> files;
  return files;
}

}  // namespace

bool IsDatabaseFile(const fs::path& output, const fs::path& database) {
  const fs::path out = Resolved(output);
  // SQLite names the journals after the name it opened; a link to the database keeps its
  // journals beside the link or beside the file, depending on the version: both are checked.
  for (const fs::path& base : {fs::absolute(database), Resolved(database)}) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      fs::path file = base;
      file += suffix;
      if (SameFile(out, Resolved(file))) return true;
    }
  }
  return false;
}

void RequireNotDatabaseFile(const fs::path& output, const fs::path& database) {
  if (IsDatabaseFile(output, database))
    throw Error("No se puede escribir en \"" + output.string() +
                "\": es la base de datos abierta o uno de sus archivos de diario. Elija otro "
                "archivo.");
}

void RequireNotOpenDatabase(const fs::path& output) {
  std::vector<fs::path> open;
  {
    std::lock_guard lock(OpenMutex());
    open = OpenFiles();
  }
  for (const fs::path& database : open) RequireNotDatabaseFile(output, database);
}

OpenDatabaseFile::OpenDatabaseFile(const fs::path& database) : path_(fs::absolute(database)) {
  std::lock_guard lock(OpenMutex());
  OpenFiles().push_back(path_);
}

OpenDatabaseFile::~OpenDatabaseFile() {
  std::lock_guard lock(OpenMutex());
  std::vector<fs::path>& files = OpenFiles();
  const auto it = std::find(files.begin(), files.end(), path_);
  if (it != files.end()) files.erase(it);
}

}  // namespace quorix

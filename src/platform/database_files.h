#pragma once
// The files of a SQLite database (the database file and its journals "-wal", "-shm" and
// "-journal"), which no writer of the system may replace: an export, a data file, a report or a
// backup written over them destroys the database. Files are recognised by their identity (device
// and inode, after resolving links), so another name, a relative path or a link to the database
// is caught as well; a journal that does not exist yet is recognised by its folder's identity and
// its name.

#include <filesystem>

namespace quorix {

// True when writing `output` would replace the database file `database` or one of its journals.
bool IsDatabaseFile(const std::filesystem::path& output, const std::filesystem::path& database);

// Throws Error with the message the user sees when IsDatabaseFile(output, database).
void RequireNotDatabaseFile(const std::filesystem::path& output,
                            const std::filesystem::path& database);

// Throws Error when `output` is a file of a database this process has open (OpenDatabaseFile).
// Every writer of the system calls it before it creates or replaces a file.
void RequireNotOpenDatabase(const std::filesystem::path& output);

// Marks a database file as open in this process for the object's lifetime (the application
// server running in-process, on the bridge or for `qz --db`). Thread-safe.
class OpenDatabaseFile {
 public:
  explicit OpenDatabaseFile(const std::filesystem::path& database);
  ~OpenDatabaseFile();
  OpenDatabaseFile(const OpenDatabaseFile&) = delete;
  OpenDatabaseFile& operator=(const OpenDatabaseFile&) = delete;

 private:
  std::filesystem::path path_;
};

}  // namespace quorix

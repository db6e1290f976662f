#pragma once
// Whole-file reads, atomic replacement (temporary file + rename) and an exclusive advisory lock,
// shared by the ini files and the registry.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorix {

// The bytes of the file, or nullopt when it does not exist. Throws Error when it exists but
// cannot be read.
std::optional<std::string> ReadFileIfExists(const std::filesystem::path& path);

// Replaces the file with `content` so that readers see either the old or the new file, never a
// part: the bytes go to a temporary file in the same folder, are flushed to disk and renamed over
// the target. Creates missing parent folders. Throws Error when any step fails (the target then
// stays as it was) and when `path` is a file of a database this process has open.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view content);

// Makes a file that holds data private to its owner (mode 0600) and, when a root process made
// it, gives it to the owner and group of its folder (the service user of a state folder), so
// that the service can still open what an administrator created for it. Throws Error when the
// mode or the owner cannot be set.
void MakePrivateFile(const std::filesystem::path& path);

// Holds an exclusive flock on `lock_path` (created when missing) for its lifetime, so that
// read-modify-write cycles of several processes or threads on one file do not lose each other's
// changes. Blocks until the lock is free. Throws Error when the lock file cannot be opened.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& lock_path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace quorix

#pragma once
// One server per SQLite file: the serving process holds an exclusive lock on the file beside the
// database ("<database>.lock") while it serves. Two servers on one file would each keep their
// own sessions in memory and wait on each other's writes; several servers share PostgreSQL
// instead. The in-process bridge and the qz commands do not take the lock: they work beside the
// server on the same file.

#include <string>

namespace quorix {

class ServingLock {
 public:
  // Takes the lock of the SQLite database `path`. Throws Error when another server holds it or
  // the lock file cannot be made.
  explicit ServingLock(const std::string& path);
  ~ServingLock();
  ServingLock(const ServingLock&) = delete;
  ServingLock& operator=(const ServingLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace quorix

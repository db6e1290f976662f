/*
 * Holds a non-blocking flock on "<database>.lock" from construction to destruction, so a second
 * server fails at once instead of waiting.
 */
#include "server/serving_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"

namespace quorix {

ServingLock::ServingLock(const std::string& path) {
  const std::string lock = path + ".lock";
  fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) throw Error("No se puede crear " + lock + ": " + std::strerror(errno));
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
  // Saved first because close() may change errno, which decides between the two messages below.
  const int error = errno;
  ::close(fd_);
  fd_ = -1;
  if (error == EWOULDBLOCK)
    throw Error("Otro servidor ya sirve la base de datos " + path +
                ": en SQLite solo un servidor por archivo; para varios servidores, use PostgreSQL");
  throw Error("No se puede bloquear " + lock + ": " + std::strerror(error));
}

ServingLock::~ServingLock() {
  // Closing the descriptor releases the lock; the lock file itself stays.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace quorix

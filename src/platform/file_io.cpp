/*
 * Wraps POSIX file calls so that each failure it reports becomes an Error naming the path and the
 * system's reason. Reads and writes loop until all bytes are moved, retrying when a signal
 * interrupts them. Replacement and locking are independent: WriteFileAtomic takes no lock, so a
 * caller doing read-modify-write must hold a FileLock around both steps.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/database_files.h"
#include "platform/error.h"

namespace quorix {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int err) {
  throw Error(what + " '" + path.string() + "': " + std::strerror(err));
}

}  // namespace

void MakePrivateFile(const std::filesystem::path& path) {
  if (::chmod(path.c_str(), 0600) != 0) Fail("Cannot restrict", path, errno);
  // Only root goes on to hand the file over; for any other user the mode alone is set.
  if (::geteuid() != 0) return;
  struct stat folder {};
  const std::filesystem::path parent =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  if (::stat(parent.c_str(), &folder) != 0) Fail("Cannot read the owner of", parent, errno);
  if (::chown(path.c_str(), folder.st_uid, folder.st_gid) != 0) Fail("Cannot give", path, errno);
}

std::optional<std::string> ReadFileIfExists(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only a missing file counts as absent; any other reason, such as denied permission, throws.
    if (errno == ENOENT) return std::nullopt;
    Fail("Cannot open", path, errno);
  }
  std::string data;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first because close may overwrite errno.
      const int err = errno;
      ::close(fd);
      Fail("Cannot read", path, err);
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view content) {
  // Checked before anything is created, so a refusal leaves no folder or temporary file behind.
  RequireNotOpenDatabase(path);
  const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Fail("Cannot create folder", dir, ec.value());
  // The temporary file shares the target's folder because rename cannot cross file systems.
  // mkostemp overwrites the X's in place, so from then on tmpl holds the real name used by unlink
  // and rename.
  std::string tmpl = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) Fail("Cannot create a temporary file in", dir, errno);
  // For failures while fd is still open; Fail throws, so control never comes back to the caller of
  // this lambda.
  const auto abandon = [&](const char* what, int err) {
    ::close(fd);
    ::unlink(tmpl.c_str());
    Fail(what, path, err);
  };
  // Keep the permissions of the file being replaced; a new file is private to its user (0600, as
  // the temporary file is created), since everything under QUORIX_HOME belongs to one user.
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0600;
  if (::fchmod(fd, mode) != 0) abandon("Cannot set permissions of", errno);
  size_t done = 0;
  while (done < content.size()) {
    // write may accept fewer bytes than asked, so the loop continues from `done`.
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      abandon("Cannot write", errno);
    }
    done += static_cast<size_t>(n);
  }
  // Must precede the rename, or a crash could leave the target's name on incomplete data.
  if (::fsync(fd) != 0) abandon("Cannot flush", errno);
  // Does not use abandon, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmpl.c_str());
    Fail("Cannot write", path, err);
  }
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmpl.c_str());
    Fail("Cannot replace", path, err);
  }
  // Make the rename itself durable.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The target is already replaced here, so a folder that cannot be opened or flushed is not
  // reported.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

FileLock::FileLock(const std::filesystem::path& lock_path) {
  std::error_code ec;
  if (!lock_path.parent_path().empty())
    std::filesystem::create_directories(lock_path.parent_path(), ec);
  fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) Fail("Cannot open lock file", lock_path, errno);
  // flock belongs to the open file description, and every FileLock opens its own; threads of one
  // process therefore exclude each other, and a thread that locks the same path twice blocks
  // itself.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      const int err = errno;
      ::close(fd_);
      Fail("Cannot lock", lock_path, err);
    }
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
}

}  // namespace quorix

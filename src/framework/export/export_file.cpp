#include "framework/export/export_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/database_files.h"
#include "platform/error.h"

namespace quorix {

namespace {

std::string Reason() { return std::strerror(errno); }

// The permissions a newly created file gets (mkstemp makes it private to the user).
mode_t NewFileMode() {
  // The mask can only be read by setting it, so it is put straight back; 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ExportFile::ExportFile(std::filesystem::path target) : target_(std::move(target)) {
  if (target_.filename().empty()) throw Error("Cannot create file \"" + target_.string() + "\"");
  RequireNotOpenDatabase(target_);
  const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
  std::string pattern = (folder / ("." + target_.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) throw Error("Cannot create file \"" + target_.string() + "\": " + Reason());
  ::fchmod(fd, NewFileMode());
  ::close(fd);
  temporary_ = name.data();
}

ExportFile::~ExportFile() {
  if (!committed_) std::remove(temporary_.c_str());
}

void ExportFile::Commit() {
  const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    // close may change errno, so the reason is taken first.
    const std::string reason = Reason();
    if (fd >= 0) ::close(fd);
    throw Error("Cannot write file \"" + target_.string() + "\": " + reason);
  }
  ::close(fd);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
    throw Error("Cannot create file \"" + target_.string() + "\": " + Reason());
  committed_ = true;
}

}  // namespace quorix

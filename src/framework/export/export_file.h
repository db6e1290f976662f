#pragma once
// ExportFile: the file an export writes, first under a temporary name in the target's folder and
// put in the target's place only when the export is complete, so that a cancelled or failed
// export leaves neither a new file nor a half-written one, and an existing file stays as it was.

#include <filesystem>

namespace quorix {

class ExportFile {
 public:
  // Creates the (empty) temporary file. Throws Error when the folder cannot take it, and when the
  // target is a file of a database this process has open.
  explicit ExportFile(std::filesystem::path target);
  // Removes the temporary file unless it was committed.
  ~ExportFile();
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  const std::filesystem::path& Target() const { return target_; }
  // Where the writer writes until Commit.
  const std::filesystem::path& TemporaryPath() const { return temporary_; }
  // Flushes the written file to disk and renames it over the target. Throws Error when it
  // cannot (the temporary file is then removed by the destructor).
  void Commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  bool committed_ = false;
};

}  // namespace quorix

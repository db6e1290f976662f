#pragma once
// IFileDialog: where the system asks a person for a file or a folder (open, save as, folder).
// The desktop implementation (widgets/ui/qt_file_dialog.h) shows Qt's file dialogs; tests use
// ScriptedFileDialog (platform/scripted_file_dialog.h).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorix {

// One entry of a dialog's file type list: "Archivos de texto" with "*.txt".
struct FileFilter {
  std::string description;
  std::string pattern;  // one or more patterns separated by blanks: "*.txt *.csv"
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

// What a file dialog shows.
struct FileRequest {
  std::string title;
  std::vector<FileFilter> filters;  // the first is chosen at first; none shows every file
  std::string defaultExtension;     // "txt": added to a name saved without an extension
  std::filesystem::path folder;     // where the dialog starts; empty = the dialog's default
  std::string fileName;             // the name proposed for saving
  friend bool operator==(const FileRequest&, const FileRequest&) = default;
};

class IFileDialog {
 public:
  virtual ~IFileDialog() = default;
  // An existing file to open, or nothing when the user cancels.
  virtual std::optional<std::filesystem::path> OpenFile(const FileRequest& request) = 0;
  // The file to save to, or nothing when the user cancels. A name given without an extension
  // gets the default extension. Whether to overwrite an existing file is the caller's question.
  virtual std::optional<std::filesystem::path> SaveFile(const FileRequest& request) = 0;
  // A folder, or nothing when the user cancels.
  virtual std::optional<std::filesystem::path> ChooseFolder(const std::string& title,
                                                            const std::filesystem::path& start) = 0;
};

}  // namespace quorix

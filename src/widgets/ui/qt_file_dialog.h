#pragma once
// QtFileDialog: the file and folder dialogs of the desktop (QFileDialog) over the active window.
// Unattended runs answer with a cancel.

#include "platform/file_dialog.h"

namespace quorix {

class QtFileDialog : public IFileDialog {
 public:
  std::optional<std::filesystem::path> OpenFile(const FileRequest& request) override;
  std::optional<std::filesystem::path> SaveFile(const FileRequest& request) override;
  std::optional<std::filesystem::path> ChooseFolder(const std::string& title,
                                                    const std::filesystem::path& start) override;
};

}  // namespace quorix

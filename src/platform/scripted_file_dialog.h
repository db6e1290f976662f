#pragma once
// ScriptedFileDialog: an IFileDialog for tests. It records every request and answers from a
// queue in order (a path, or nothing for a cancel); a request without a queued answer throws.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialog.h"

namespace quorix {

class ScriptedFileDialog : public IFileDialog {
 public:
  enum class Kind { Open, Save, Folder };
  struct Asked {
    Kind kind;
    FileRequest request;  // for Kind::Folder: the title and the start folder
  };

  // Queues the answer of the next dialog; nothing stands for a cancel.
  void Answer(std::optional<std::filesystem::path> answer) {
    answers_.push_back(std::move(answer));
  }
  const std::vector<Asked>& History() const { return history_; }
  size_t PendingAnswers() const { return answers_.size(); }

  // Throw Error("unexpected file dialog: ...") when no answer is queued.
  std::optional<std::filesystem::path> OpenFile(const FileRequest& request) override;
  std::optional<std::filesystem::path> SaveFile(const FileRequest& request) override;
  std::optional<std::filesystem::path> ChooseFolder(const std::string& title,
                                                    const std::filesystem::path& start) override;

 private:
  std::optional<std::filesystem::path> Next(Kind kind, const FileRequest& request);

  std::deque<std::optional<std::filesystem::path>> answers_;
  std::vector<Asked> history_;
};

}  // namespace quorix

/*
 * Answers open, save and folder dialogs from one shared queue, so a test must queue its answers in
 * the order the dialogs will appear, whatever their kind.
 */
#include "platform/scripted_file_dialog.h"

#include "platform/error.h"

namespace quorix {

std::optional<std::filesystem::path> ScriptedFileDialog::OpenFile(const FileRequest& request) {
  return Next(Kind::Open, request);
}

std::optional<std::filesystem::path> ScriptedFileDialog::SaveFile(const FileRequest& request) {
  return Next(Kind::Save, request);
}

std::optional<std::filesystem::path> ScriptedFileDialog::ChooseFolder(
    const std::string& title, const std::filesystem::path& start) {
  FileRequest request;
  request.title = title;
  request.folder = start;
  return Next(Kind::Folder, request);
}

std::optional<std::filesystem::path> ScriptedFileDialog::Next(Kind kind,
                                                              const FileRequest& request) {
  // Recorded before the queue is checked, so the history also holds the request that throws.
  history_.push_back({kind, request});
  if (answers_.empty()) throw Error("unexpected file dialog: " + request.title);
  std::optional<std::filesystem::path> answer = std::move(answers_.front());
  // Each answer serves one dialog.
  answers_.pop_front();
  return answer;
}

}  // namespace quorix

#include "platform/scripted_prompt.h"

#include "platform/error.h"

namespace quorix {

void ScriptedPrompt::ShowError(const std::string& text, const std::string& caption) {
  history_.push_back({Kind::Error, text, caption});
}

void ScriptedPrompt::ShowInfo(const std::string& text, const std::string& caption) {
  history_.push_back({Kind::Info, text, caption});
}

bool ScriptedPrompt::AskYesNo(const std::string& text, const std::string& caption) {
  return Next(Kind::YesNo, text, caption);
}

bool ScriptedPrompt::AskOkCancel(const std::string& text, const std::string& caption) {
  return Next(Kind::OkCancel, text, caption);
}

bool ScriptedPrompt::Next(Kind kind, const std::string& text, const std::string& caption) {
  history_.push_back({kind, text, caption});
  if (answers_.empty()) throw Error("unexpected question: " + text);
  const bool answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace quorix

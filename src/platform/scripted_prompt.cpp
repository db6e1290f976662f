/*
 * Records messages and questions in one history and answers the questions from one queue of typed
 * replies. Messages use up no reply. Yes/no and OK/cancel questions both take a bool, so the queue
 * cannot tell them apart; the history can, by its kind.
 */
#include "platform/scripted_prompt.h"

#include "platform/error.h"

namespace quorix {

void ScriptedPrompt::ShowError(const std::string& text, const std::string& caption) {
  history_.push_back({Kind::Error, text, caption});
}

void ScriptedPrompt::ShowWarning(const std::string& text, const std::string& caption) {
  history_.push_back({Kind::Warning, text, caption});
}

void ScriptedPrompt::ShowInfo(const std::string& text, const std::string& caption) {
  history_.push_back({Kind::Info, text, caption});
}

bool ScriptedPrompt::AskYesNo(const std::string& text, const std::string& caption) {
  history_.push_back({Kind::YesNo, text, caption});
  return Next<bool>(text);
}

PromptAnswer ScriptedPrompt::AskYesNoCancel(const std::string& text, const std::string& caption) {
  history_.push_back({Kind::YesNoCancel, text, caption});
  return Next<PromptAnswer>(text);
}

bool ScriptedPrompt::AskOkCancel(const std::string& text, const std::string& caption) {
  history_.push_back({Kind::OkCancel, text, caption});
  return Next<bool>(text);
}

int ScriptedPrompt::ChooseOption(const std::string& caption,
                                 const std::vector<std::string>& options, int defaultIndex,
                                 const std::string& groupCaption) {
  // The chooser has no question text, so its caption fills both fields and also names it in the
  // error.
  history_.push_back({Kind::Option, caption, caption, options, defaultIndex, groupCaption});
  return Next<int>(caption);
}

template <typename T>
T ScriptedPrompt::Next(const std::string& text) {
  // A reply of another type throws and stays at the front of the queue, where PendingAnswers still
  // counts it.
  if (answers_.empty() || !std::holds_alternative<T>(answers_.front())) {
    throw Error("unexpected question: " + text);
  }
  const T answer = std::get<T>(answers_.front());
  answers_.pop_front();
  return answer;
}

}  // namespace quorix

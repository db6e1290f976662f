#pragma once
// An IPrompt for tests: records every message and question and answers questions from a queue.

#include <deque>
#include <string>
#include <vector>

#include "platform/prompt.h"

namespace quorix {

class ScriptedPrompt : public IPrompt {
 public:
  enum class Kind { Error, Info, YesNo, OkCancel };
  struct Asked {
    Kind kind;
    std::string text;
    std::string caption;
  };

  // Queues the answer of the next question (true = Yes / OK).
  void Answer(bool answer) { answers_.push_back(answer); }
  // Everything shown or asked, in order.
  const std::vector<Asked>& History() const { return history_; }
  // Answers not used yet.
  size_t PendingAnswers() const { return answers_.size(); }

  void ShowError(const std::string& text, const std::string& caption) override;
  void ShowInfo(const std::string& text, const std::string& caption) override;
  // Throw Error("unexpected question: ...") when no answer is queued, so a test notices a
  // question it did not expect.
  bool AskYesNo(const std::string& text, const std::string& caption) override;
  bool AskOkCancel(const std::string& text, const std::string& caption) override;

 private:
  bool Next(Kind kind, const std::string& text, const std::string& caption);

  std::deque<bool> answers_;
  std::vector<Asked> history_;
};

}  // namespace quorix

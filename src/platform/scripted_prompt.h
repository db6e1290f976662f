#pragma once
// ScriptedPrompt: an IPrompt for tests. It records every message and question and answers the
// questions from a queue, in order; a question without a queued answer of its kind throws, so a
// test notices a question it did not expect.

#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "platform/prompt.h"

namespace quorix {

class ScriptedPrompt : public IPrompt {
 public:
  enum class Kind { Error, Warning, Info, YesNo, YesNoCancel, OkCancel, Option };
  struct Asked {
    Kind kind;
    std::string text;  // the option chooser's caption for Kind::Option
    std::string caption;
    std::vector<std::string> options = {};  // Kind::Option: the options, the default index and
    int defaultIndex = -1;                  // the group's caption
    std::string groupCaption = {};
  };

  // Queues the answer of the next yes/no or OK/cancel question (true = Yes / OK).
  void Answer(bool answer) { answers_.emplace_back(answer); }
  // Queues the answer of the next yes/no/cancel question.
  void Answer(PromptAnswer answer) { answers_.emplace_back(answer); }
  // Queues the index the next option chooser returns (-1 = cancelled).
  void AnswerOption(int index) { answers_.emplace_back(index); }
  // Everything shown or asked, in order.
  const std::vector<Asked>& History() const { return history_; }
  // Answers not used yet.
  size_t PendingAnswers() const { return answers_.size(); }

  void ShowError(const std::string& text, const std::string& caption) override;
  void ShowWarning(const std::string& text, const std::string& caption) override;
  void ShowInfo(const std::string& text, const std::string& caption) override;
  // The questions throw Error("unexpected question: ...") when the next queued answer is missing
  // or of another kind.
  bool AskYesNo(const std::string& text, const std::string& caption) override;
  PromptAnswer AskYesNoCancel(const std::string& text, const std::string& caption) override;
  bool AskOkCancel(const std::string& text, const std::string& caption) override;
  int ChooseOption(const std::string& caption, const std::vector<std::string>& options,
                   int defaultIndex, const std::string& groupCaption = {}) override;

 private:
  using Reply = std::variant<bool, PromptAnswer, int>;
  template <typename T>
  T Next(const std::string& text);

  std::deque<Reply> answers_;
  std::vector<Asked> history_;
};

}  // namespace quorix

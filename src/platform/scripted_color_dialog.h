#pragma once
// ScriptedColorDialog: an IColorDialog for tests. It records the initial colour of every request
// and answers from a queue in order (a colour, or nothing for a cancel); a request without a
// queued answer throws Error.

#include <deque>
#include <optional>
#include <vector>

#include "platform/color_dialog.h"
#include "platform/error.h"

namespace quorix {

class ScriptedColorDialog : public IColorDialog {
 public:
  void Answer(std::optional<TColor> answer) { answers_.push_back(answer); }
  // The initial colour of every request, in order.
  const std::vector<TColor>& History() const { return history_; }
  size_t PendingAnswers() const { return answers_.size(); }

  std::optional<TColor> ChooseColor(TColor initial) override {
    history_.push_back(initial);
    if (answers_.empty()) throw Error("unexpected colour dialog");
    const std::optional<TColor> answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

 private:
  std::deque<std::optional<TColor>> answers_;
  std::vector<TColor> history_;
};

}  // namespace quorix

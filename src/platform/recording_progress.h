#pragma once
// RecordingProgress: an IProgress for tests. It records what the window would show and, when
// told to, answers "stop" from a given step on, as a user pressing the button would.

#include <string>
#include <vector>

#include "platform/progress.h"

namespace quorix {

class RecordingProgress : public IProgress {
 public:
  // Step() returns false from step `done` on (a negative value never stops).
  void StopAt(int done) { stopAt_ = done; }

  void Begin(const std::string& caption, const std::string& text, int total) override {
    caption_ = caption;
    text_ = text;
    total_ = total;
    steps_.clear();
    shown_ = true;
  }
  bool Step(int done) override {
    steps_.push_back(done);
    return stopAt_ < 0 || done < stopAt_;
  }
  void End() override {
    if (shown_) ++ended_;
    shown_ = false;
  }

  const std::string& Caption() const { return caption_; }
  const std::string& Text() const { return text_; }
  int Total() const { return total_; }
  const std::vector<int>& Steps() const { return steps_; }
  bool Shown() const { return shown_; }
  // How many times a shown window was closed.
  int Ended() const { return ended_; }

 private:
  std::string caption_, text_;
  int total_ = 0;
  std::vector<int> steps_;
  int stopAt_ = -1;
  bool shown_ = false;
  int ended_ = 0;
};

}  // namespace quorix

#pragma once
// IProgress: the progress window of a long action, with a button that lets the user stop it.
// The desktop implementation (widgets/ui/qt_progress.h) shows a Qt progress dialog and keeps the
// windows responsive; tests use RecordingProgress (platform/recording_progress.h). ProgressScope
// closes the window however the action ends.

#include <string>

namespace quorix {

class IProgress {
 public:
  virtual ~IProgress() = default;
  // Shows the window with its caption and text, for `total` steps (0 when the count is unknown).
  virtual void Begin(const std::string& caption, const std::string& text, int total) = 0;
  // Moves to `done` steps; false once the user has asked to stop.
  virtual bool Step(int done) = 0;
  // Closes the window. Does nothing when it is not shown.
  virtual void End() = 0;
};

// Shows the progress window for the life of the scope.
class ProgressScope {
 public:
  ProgressScope(IProgress& progress, const std::string& caption, const std::string& text, int total)
      : progress_(progress) {
    progress_.Begin(caption, text, total);
  }
  ~ProgressScope() { progress_.End(); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  // False once the user has asked to stop.
  bool Step(int done) { return progress_.Step(done); }

 private:
  IProgress& progress_;
};

}  // namespace quorix

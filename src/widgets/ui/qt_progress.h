#pragma once
// QtProgress: the progress window of the desktop (a modal QProgressDialog with a "Cancelar"
// button) that keeps the windows responsive while the action runs.

#include <memory>

#include "platform/progress.h"

class QProgressDialog;

namespace quorix {

class QtProgress : public IProgress {
 public:
  QtProgress();
  ~QtProgress() override;

  void Begin(const std::string& caption, const std::string& text, int total) override;
  bool Step(int done) override;
  void End() override;

 private:
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace quorix

#include "session/application.h"

#include <cassert>
#include <cstdio>

#include "platform/prompt.h"

namespace quorix {

namespace {
// The title of the application's own message boxes.
constexpr const char* kTitle = "QZelmi";
}  // namespace

void TApplication::Terminate() {
  terminated_ = true;
  if (shell_) shell_->PostQuit();
}

IPrompt& TApplication::Prompt() const {
  assert(prompt_ && "the application's prompt is set before the first message");
  return *prompt_;
}

void TApplication::HandleException(const std::exception& e) const {
  if (prompt_) {
    prompt_->ShowError(e.what(), kTitle);
  } else {
    std::fprintf(stderr, "%s\n", e.what());
  }
}

void TApplication::Reset() {
  tag_ = 0;
  terminated_ = false;
}

TApplication& Application() {
  static TApplication app;
  return app;
}

}  // namespace quorix

/*
 * Holds the process-wide state of the plug-in and routes its exceptions to whoever can show them.
 * The dialogs, prompt and shell are borrowed pointers set from outside, so they must outlive their
 * use here.
 */
#include "session/application.h"

#include <cassert>
#include <cstdio>

#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/prompt.h"

namespace quorix {

namespace {
// The title of the application's own message boxes.
constexpr const char* kTitle = "QZelmi";
}  // namespace

// The flag is set first and without condition, so Terminated() answers true even when no shell is
// there to receive the quit request.
void TApplication::Terminate() {
  terminated_ = true;
  if (shell_) shell_->PostQuit();
}

IPrompt& TApplication::Prompt() const {
  assert(prompt_ && "the application's prompt is set before the first message");
  return *prompt_;
}

IFileDialog& TApplication::FileDialog() const {
  assert(fileDialog_ && "the application's file dialog is set before the first use");
  return *fileDialog_;
}

IColorDialog& TApplication::ColorDialog() const {
  assert(colorDialog_ && "the application's colour dialog is set before the first use");
  return *colorDialog_;
}

IProgress& TApplication::Progress() const {
  assert(progress_ && "the application's progress window is set before the first use");
  return *progress_;
}

void TApplication::HandleException(const std::exception& e) const {
  // The silent abort stops an action without a message.
  if (dynamic_cast<const SilentAbort*>(&e) != nullptr) return;
  if (OnException) {
    OnException(e);
    return;
  }
  if (prompt_) {
    ShowFailure(*prompt_, e, kTitle);
  } else {
    // Without a prompt no box can be shown, so the text goes to standard error instead of being
    // lost.
    std::fprintf(stderr, "%s\n", FailureText(e).c_str());
  }
}

// The main window handle also stays as it was.
void TApplication::Reset() {
  tag_ = 0;
  terminated_ = false;
  OnException = nullptr;
  numberSettings_ = UserNumberSettings();
}

// Created on the first call, so other static objects can use it whatever their order of
// initialization.
TApplication& Application() {
  static TApplication app;
  return app;
}

}  // namespace quorix

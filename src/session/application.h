#pragma once
// TApplication: the plug-in's application object. It carries the current company code in its
// tag, the host's main window, the prompt every message goes through and the standard exception
// handler, and answers the terminate request of a failed user check. The windowing side (the Qt
// application, the modal loop) plugs in through IApplicationShell so the logic stays headless.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "platform/application_shell.h"
#include "platform/format_settings.h"

namespace quorix {

class IColorDialog;
class IFileDialog;
class IProgress;
class IPrompt;

class TApplication {
 public:
  TApplication() = default;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The current company code: the session start and every company change set it.
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // Asks the application to terminate (posts a quit request); Terminated() tells it happened.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The host window the application belongs to (PFormCreate sets it; 0 when none).
  uintptr_t MainWindowHandle() const { return mainWindow_; }
  void SetMainWindowHandle(uintptr_t handle) { mainWindow_ = handle; }

  // The prompt every message of the plug-in goes through. Must be set before use.
  IPrompt& Prompt() const;
  void SetPrompt(IPrompt* prompt) { prompt_ = prompt; }
  // The file, colour and progress dialogs of the application's windows. Must be set before use.
  IFileDialog& FileDialog() const;
  void SetFileDialog(IFileDialog* dialog) { fileDialog_ = dialog; }
  IColorDialog& ColorDialog() const;
  void SetColorDialog(IColorDialog* dialog) { colorDialog_ = dialog; }
  IProgress& Progress() const;
  void SetProgress(IProgress* progress) { progress_ = progress; }
  void SetShell(IApplicationShell* shell) { shell_ = shell; }

  // The separators numbers are typed and shown with in the session's windows: the user's
  // numeric locale's until set.
  const FormatSettings& NumberSettings() const { return numberSettings_; }
  void SetNumberSettings(const FormatSettings& settings) { numberSettings_ = settings; }

  // The standard exception handler: shows what a person reads of the exception (FailureText) in
  // an error box; a SilentAbort shows nothing.
  void HandleException(const std::exception& e) const;
  // Runs a person's action (a click, a menu item): what it throws goes to HandleException.
  template <typename F>
  void Guarded(F&& action) const {
    try {
      action();
    } catch (const std::exception& e) {
      HandleException(e);
    }
  }
  // The window's own exception handler (a maintenance window's error display): when set, the
  // standard handler hands it every exception but the silent abort.
  std::function<void(const std::exception&)> OnException;

  // Back to the state of a new object (tag 0, not terminated, the locale's separators); the
  // prompt, the dialogs and the shell stay.
  void Reset();

 private:
  int tag_ = 0;
  bool terminated_ = false;
  uintptr_t mainWindow_ = 0;
  IPrompt* prompt_ = nullptr;
  IFileDialog* fileDialog_ = nullptr;
  IColorDialog* colorDialog_ = nullptr;
  IProgress* progress_ = nullptr;
  IApplicationShell* shell_ = nullptr;
  FormatSettings numberSettings_ = UserNumberSettings();
};

// The application object of the process.
TApplication& Application();

}  // namespace quorix

#pragma once
// A test host for libQZelmi.so: loads it with dlopen as the suite's menu does, runs its entry
// points, and answers the windows it opens: every message box is read and closed, every other
// modal window (the panel, a maintenance window) is read (its name, the panel's companies and
// selection) and closed.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qzelmi_abi.h"

namespace quorix::testing_support {

struct SeenPanel {
  std::string objectName;              // of the modal window
  std::vector<std::string> companies;  // displayed names
  int selected = -1;
  int gridRows = -1;  // rows of a maintenance window's grid "DBGFrm"
};

class PluginHost {
 public:
  // Loads build/lib/libQZelmi.so; the test's QApplication must exist.
  PluginHost();
  ~PluginHost();

  // The entry points, looked up by name.
  template <typename F>
  F Entry(const char* name) const {
    return reinterpret_cast<F>(Symbol(name));
  }
  void* Symbol(const char* name) const;

  // QOpLoadDllW / QOpLoadDll with the nine arguments (UTF-8 here).
  uintptr_t LoadW(const std::array<std::string, 9>& args);
  uintptr_t LoadBstr(const std::array<std::string, 9>& args);
  // QOpOpenFormW with the window name and the nine arguments.
  uintptr_t OpenFormW(const std::string& name, const std::array<std::string, 9>& args);
  void Unload();

  // Called with every modal window (not a message box) before it is read and closed; returning
  // false leaves it open to be called again on the next turn of the event loop.
  std::function<bool(QDialog&)> OnWindow;

  // Texts of the message boxes shown so far ("caption|text"), and the panels seen.
  const std::vector<std::string>& Messages() const { return messages_; }
  const std::vector<SeenPanel>& Panels() const { return panels_; }
  void Forget();

 private:
  void Answer();

  void* handle_ = nullptr;
  QTimer watcher_;
  std::vector<std::string> messages_;
  std::vector<SeenPanel> panels_;
};

// The plug-in's file.
std::filesystem::path PluginPath();

// The menu lays out its command line for the plug-in, which reads it as the host's: the fourth
// argument "ONLINE" opens the panel in online mode. Unless the test already runs with that
// line, runs it again that way, with its own arguments after the menu's; returns only when it
// already does (or with 1 when it cannot run itself again).
int RunWithTheMenusCommandLine(int argc, char** argv);

}  // namespace quorix::testing_support

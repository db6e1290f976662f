#pragma once
// QtShell: the plug-in's side of the Qt application: the QApplication is made on the first
// load when the host has none, and kept until the plug-in is unloaded with nothing of it left
// open.

#include <memory>

#include "platform/application_shell.h"

class QApplication;

namespace quorix {

class QtShell : public IApplicationShell {
 public:
  QtShell();
  ~QtShell() override;

  // Makes the QApplication, with Qt's own texts in Spanish, when the process has none.
  void EnsureApplication();
  // Destroys the QApplication made here, if any.
  void ReleaseApplication();
  void PostQuit() override;

 private:
  std::unique_ptr<QApplication> own_;
};

}  // namespace quorix

#pragma once
// IApplicationShell: what the application object asks of the windowing system. The Qt side
// (widgets/ui/qt_shell.h) posts the quit request of its event loop; headless runs have none.

namespace quorix {

class IApplicationShell {
 public:
  virtual ~IApplicationShell() = default;
  // Posts the quit request of the calling thread's event loop.
  virtual void PostQuit() = 0;
};

}  // namespace quorix

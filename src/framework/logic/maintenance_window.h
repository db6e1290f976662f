#pragma once
// IMaintenanceWindow: a maintenance window of the suite as the host opens it by name: shown
// modally, closed, and known by its native window id. MaintenanceWindowContext is where its
// session values come from: the launch parameters the entry point stored, the services of the
// session start and the application object, the same as the panel's.

#include <cstdint>
#include <functional>
#include <memory>

#include "session/launch_params.h"
#include "session/session_start.h"

namespace quorix {

class TApplication;

class IMaintenanceWindow {
 public:
  virtual ~IMaintenanceWindow() = default;
  // Shows the window modally; returns when the user closes it.
  virtual void ShowModal() = 0;
  // Closes the window (its close handling runs) and hides it.
  virtual void Close() = 0;
  // The native window id, 0 when the window has none (headless).
  virtual uintptr_t WindowHandle() const = 0;
};

// The session a window is opened in. Everything it refers to outlives the window.
struct MaintenanceWindowContext {
  TApplication& app;
  const LaunchParams& launch;
  const SessionServices& services;
};

// Makes a maintenance window for a session, owned by the caller. Throws what the window's
// creation throws.
using MaintenanceWindowFactory =
    std::function<std::unique_ptr<IMaintenanceWindow>(const MaintenanceWindowContext& context)>;

}  // namespace quorix

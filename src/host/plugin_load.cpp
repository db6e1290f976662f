#include "host/plugin_load.h"

#include "data/gn_libre.h"
#include "platform/error.h"
#include "session/application.h"
#include "session/launch_params.h"

namespace quorix {

LoadedModules::LoadedModules() = default;
LoadedModules::~LoadedModules() = default;

LoadedModules& Loaded() {
  static LoadedModules modules;
  return modules;
}

namespace {

// A load or an open asked for from inside a running one's modal window would free what that
// window is using; it is ignored.
bool gRunning = false;

class RunScope {
 public:
  RunScope() : entered_(!gRunning) { gRunning = true; }
  ~RunScope() {
    if (entered_) gRunning = false;
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
  bool Entered() const { return entered_; }

 private:
  bool entered_;
};

const SystemClock& ClientClock() {
  static const SystemClock clock;
  return clock;
}

// One load or open: frees what the last one left, stores the arguments as the launch parameters,
// creates the general library module, then runs `session` on the launch parameters. An exception
// goes to the application's standard handler; the password is not kept past the session start.
// Returns what `window` answers then (the window's handle, 0 when it was not made), or 0 when
// another load or open is running.
template <typename Session, typename Window>
uintptr_t RunLoad(TApplication& app, const std::array<std::string, 9>& arguments, Session session,
                  Window window) {
  const RunScope scope;
  if (!scope.Entered()) return 0;
  UnloadPlugin();
  LaunchParams& launch = Launch();
  StoreLaunchArguments(arguments, launch);
  app.Reset();
  try {
    Loaded().DtmGnLibre = std::make_unique<TDtmGnLibre>(ClientClock());
    session(launch);
  } catch (const std::exception& e) {
    app.HandleException(e);
  }
  launch.gStPassHost.assign(launch.gStPassHost.size(), '\0');
  launch.gStPassHost.clear();
  return window();
}

}  // namespace

uintptr_t LoadPlugin(TApplication& app, const std::array<std::string, 9>& arguments,
                     const SessionServices& services, const PanelWindowFactory& panels) {
  LoadedModules& m = Loaded();
  return RunLoad(
      app, arguments,
      [&](const LaunchParams& launch) {
        m.DtmZelmi = std::make_unique<TDtmZelmiSession>(app, launch, services, panels);
        m.DtmZelmi->DataModuleCreate();
      },
      [&]() -> uintptr_t {
        const IPanelWindow* panel = m.DtmZelmi ? m.DtmZelmi->FrmZelmi() : nullptr;
        return panel ? panel->WindowHandle() : 0;
      });
}

uintptr_t OpenMaintenanceWindow(TApplication& app, const MaintenanceWindows& windows,
                                const std::string& name,
                                const std::array<std::string, 9>& arguments,
                                const SessionServices& services) {
  const MaintenanceWindowFactory* factory = windows.Find(name);
  if (!factory) throw Error("No existe la ventana de mantenimiento \"" + name + "\".");
  LoadedModules& m = Loaded();
  return RunLoad(
      app, arguments,
      [&](const LaunchParams& launch) {
        m.FormContext = std::make_unique<MaintenanceWindowContext>(
            MaintenanceWindowContext{app, launch, services});
        m.Form = (*factory)(*m.FormContext);
        m.Form->ShowModal();
      },
      [&]() -> uintptr_t { return m.Form ? m.Form->WindowHandle() : 0; });
}

void UnloadPlugin() {
  LoadedModules& m = Loaded();
  if (m.Form) {
    m.Form->Close();
    m.Form.reset();
  }
  m.FormContext.reset();
  if (m.DtmZelmi) {
    m.DtmZelmi->FreePanel();
    m.DtmZelmi.reset();  // frees the indicator and variable modules first
  }
  m.DtmGnLibre.reset();
}

}  // namespace quorix

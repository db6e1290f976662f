#include "host/plugin_load.h"

#include "data/gn_libre.h"
#include "session/application.h"
#include "session/launch_params.h"

namespace quorix {

LoadedModules::LoadedModules() = default;
LoadedModules::~LoadedModules() = default;

LoadedModules& Loaded() {
  static LoadedModules modules;
  return modules;
}

uintptr_t LoadPlugin(TApplication& app, const std::array<std::string, 9>& arguments,
                     const SessionServices& services, const PanelWindowFactory& panels) {
  // A load asked for from inside the running session's window would free the modules that the
  // session is using; it is ignored.
  static bool running = false;
  if (running) return 0;
  running = true;
  struct Done {
    ~Done() { running = false; }
  } done;

  LoadedModules& m = Loaded();
  // A load after one that was not unloaded replaces it.
  UnloadPlugin();
  LaunchParams& launch = Launch();
  StoreLaunchArguments(arguments, launch);
  app.Reset();
  static const SystemClock clock;
  try {
    m.DtmGnLibre = std::make_unique<TDtmGnLibre>(clock);
    m.DtmZelmi = std::make_unique<TDtmZelmiSession>(app, launch, services, panels);
    m.DtmZelmi->DataModuleCreate();
  } catch (const std::exception& e) {
    app.HandleException(e);
  }
  // The password is not kept past the session start.
  launch.gStPassHost.assign(launch.gStPassHost.size(), '\0');
  launch.gStPassHost.clear();
  const IPanelWindow* panel = m.DtmZelmi ? m.DtmZelmi->FrmZelmi() : nullptr;
  return panel ? panel->WindowHandle() : 0;
}

void UnloadPlugin() {
  LoadedModules& m = Loaded();
  if (m.DtmZelmi) {
    m.DtmZelmi->FreePanel();
    m.DtmZelmi.reset();  // frees the indicator and variable modules first
  }
  m.DtmGnLibre.reset();
}

}  // namespace quorix

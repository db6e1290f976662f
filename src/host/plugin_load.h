#pragma once
// The load and unload of the plug-in, without the C ABI: the launch parameters, the four data
// modules in their order, the session, and their release; and the opening of a maintenance
// window by name with the same launch parameters. The modules and the window of a load are held
// here for the application object, from the load to the unload.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/logic/maintenance_window.h"
#include "framework/logic/maintenance_windows.h"
#include "host/panel_window.h"
#include "host/zelmi_session.h"
#include "session/session_start.h"

namespace quorix {

class TApplication;
class TDtmGnLibre;

// The modules of a load.
struct LoadedModules {
  LoadedModules();
  ~LoadedModules();
  std::unique_ptr<TDtmGnLibre> DtmGnLibre;
  // Holds the variable and indicator modules (made with it, freed before it).
  std::unique_ptr<TDtmZelmiSession> DtmZelmi;
  // A maintenance window opened by name, with the session it was opened in.
  std::unique_ptr<MaintenanceWindowContext> FormContext;
  std::unique_ptr<IMaintenanceWindow> Form;
};

// Runs a load with the nine arguments: stores the launch parameters, creates the modules in
// order and runs the session, which shows the panel modally. An exception of the session is
// shown by the application's standard handler and does not leave this call. Returns the panel's
// window handle, 0 when the session ended before the panel was made. A load while a load runs
// (from inside its modal window) does nothing and returns 0.
uintptr_t LoadPlugin(TApplication& app, const std::array<std::string, 9>& arguments,
                     const SessionServices& services, const PanelWindowFactory& panels);

// Opens the maintenance window `name` of the catalogue with the nine arguments of a load: checks
// the name, stores the launch parameters as a load does, creates the general library module and
// the window in the launch's session, and shows it modally. Throws Error("No existe la ventana de
// mantenimiento \"NAME\".") for a name the catalogue lacks, before anything else happens; an
// exception of the window is shown by the application's standard handler. Returns the window's
// handle, 0 when it was not made. The window stays until the unload (or the next load or open)
// frees it. An open while a load or an open runs does nothing and returns 0.
uintptr_t OpenMaintenanceWindow(TApplication& app, const MaintenanceWindows& windows,
                                const std::string& name,
                                const std::array<std::string, 9>& arguments,
                                const SessionServices& services);

// The modules of the current load.
LoadedModules& Loaded();

// Closes and frees the maintenance window and the panel, then the modules (indicator, variable,
// session, general library). Does nothing when nothing is loaded.
void UnloadPlugin();

}  // namespace quorix

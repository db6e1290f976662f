#pragma once
// The load and unload of the plug-in, without the C ABI: the launch parameters, the four data
// modules in their order, the session, and their release. The modules of a load are held here
// for the application object, from the load to the unload.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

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
};

// Runs a load with the nine arguments: stores the launch parameters, creates the modules in
// order and runs the session, which shows the panel modally. An exception of the session is
// shown by the application's standard handler and does not leave this call. Returns the panel's
// window handle, 0 when the session ended before the panel was made. A load while a load runs
// (from inside its modal window) does nothing and returns 0.
uintptr_t LoadPlugin(TApplication& app, const std::array<std::string, 9>& arguments,
                     const SessionServices& services, const PanelWindowFactory& panels);

// The modules of the current load.
LoadedModules& Loaded();

// Closes and frees the panel, then the modules (indicator, variable, session, general
// library). Does nothing when nothing is loaded.
void UnloadPlugin();

}  // namespace quorix

#pragma once
// What the plug-in keeps for the life of the library: the Qt side of the application object,
// its prompt and dialogs, the services of the session (how the server is reached, which panel is
// shown), the catalogue of maintenance windows and the bare master forms PFormCreate made.

#include <QPointer>
#include <filesystem>
#include <memory>
#include <vector>

#include "framework/logic/maintenance_windows.h"
#include "framework/ui/frm_forma_maestro.h"
#include "host/panel_window.h"
#include "session/session_start.h"
#include "widgets/ui/qt_color_dialog.h"
#include "widgets/ui/qt_file_dialog.h"
#include "widgets/ui/qt_progress.h"
#include "widgets/ui/qt_prompt.h"
#include "widgets/ui/qt_shell.h"

namespace quorix::plugin {

class PluginRuntime {
 public:
  PluginRuntime();
  ~PluginRuntime();

  // Makes the Qt application when the host has none and gives the application object its
  // prompt, dialogs and shell.
  void Prepare();
  const SessionServices& Services() const { return services_; }
  const PanelWindowFactory& Panels() const { return panels_; }
  // Installs the panel window shown by the session.
  void SetPanelFactory(PanelWindowFactory factory);
  // The maintenance windows a host can open by name.
  const MaintenanceWindows& Windows() const { return windows_; }
  // A bare master form owned by the application, shown; the form object. It is remembered as
  // the form the host's size requests go to.
  TfrmFormaMaestro* CreateMasterForm();
  // The master form PFormCreate made last, nullptr when none.
  TfrmFormaMaestro* MasterForm() const;
  // Destroys the Qt application made here once no form of the plug-in is left.
  void ReleaseIfUnused();

 private:
  QtShell shell_;
  QtPrompt prompt_;
  QtFileDialog fileDialog_;
  QtColorDialog colorDialog_;
  QtProgress progress_;
  SessionServices services_;
  PanelWindowFactory panels_;
  MaintenanceWindows windows_;
  // Owned here; a form the Qt application already deleted reads as null.
  std::vector<QPointer<TfrmFormaMaestro>> masterForms_;
};

PluginRuntime& Runtime();

// The application server for a connection kind: the network server at `server` (HOST:PORT)
// for "DCOM", else the in-process server on the local database (QUORIX_DB, else
// QUORIX_HOME/demo.sqlite).
std::unique_ptr<IAppServer> OpenAppServer(const std::string& kind, const std::string& server);
// The database of the in-process server: QUORIX_DB, else QUORIX_HOME/demo.sqlite.
std::filesystem::path LocalDatabase();

}  // namespace quorix::plugin

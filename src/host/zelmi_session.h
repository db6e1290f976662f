#pragma once
// TDtmZelmiSession: the panel program's session data module TDtmZelmi with its creation handler,
// which runs the whole session of a load: the session start on the module's connection (login,
// hand-offs, user check), then the panel window, its company list and its modal show. The
// module reads the current company from the application object and the user from the session
// start; it keeps neither.

#include <cstdint>
#include <memory>
#include <string>

#include "data/s_client_dataset.h"  // engine/dtm_zelmi.h names SClientDataSet
#include "engine/dtm_zelmi.h"
#include "host/panel_window.h"
#include "session/launch_params.h"
#include "session/session_start.h"

namespace quorix {

class TApplication;

class TDtmZelmiSession : public TDtmZelmi {
 public:
  TDtmZelmiSession(TApplication& app, const LaunchParams& launch, SessionServices services,
                   PanelWindowFactory panels);
  ~TDtmZelmiSession() override;

  // The creation handler: runs the session until the user closes the panel. Throws what the
  // session start throws; a refused user check asks the application to terminate and returns
  // without a panel.
  void DataModuleCreate();

  // The session values of the start (user, password, company, user type, program, ...).
  SessionStart& Sesion() { return start_; }
  const SessionStart& Sesion() const { return start_; }

  // The panel window, once the session has made it.
  IPanelWindow* FrmZelmi() const { return panel_.get(); }
  // Closes and frees the panel window.
  void FreePanel();

  // The program name, "QZelmi".
  static constexpr const char* kNombProg = "QZelmi";

 private:
  TApplication& app_;
  SessionStart start_;
  PanelWindowFactory panels_;
  std::unique_ptr<IPanelWindow> panel_;
};

}  // namespace quorix

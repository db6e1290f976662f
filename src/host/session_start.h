#pragma once
// TDtmZelmiSession: the session data module TDtmZelmi with its creation handler, which runs the
// whole session of a load: the session fields from the launch parameters, the connection, the
// program login, the menu's hand-offs, the user check, the company list and the modal panel.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/app_server.h"
#include "data/s_client_dataset.h"  // engine/dtm_zelmi.h names SClientDataSet
#include "engine/dtm_zelmi.h"
#include "host/launch_params.h"
#include "host/panel_window.h"

namespace quorix {

class TApplication;

// What the session start takes from outside the module; the defaults are the real ones.
struct SessionServices {
  // The application server for the connection kind and server name: the network transport for
  // "DCOM", the in-process bridge for any other kind. Throws when it cannot be reached.
  std::function<std::unique_ptr<IAppServer>(const std::string& kind, const std::string& server)>
      openServer;
  PanelWindowFactory panelFactory;
  std::function<std::string()> takeHandOffText;            // libQOpParams' GetParams/SetParams
  std::function<std::vector<std::string>()> addresses;     // the workstation's addresses
  std::function<std::string(int)> hostArgument;            // the host's command line
  std::function<std::string()> osUserName;                 // the system user of the process

  // The real services, with the given server opener and panel factory.
  static SessionServices Defaults(decltype(openServer) openServer, PanelWindowFactory panels);
};

class TDtmZelmiSession : public TDtmZelmi {
 public:
  TDtmZelmiSession(TApplication& app, const LaunchParams& launch, SessionServices services);
  ~TDtmZelmiSession() override;

  // The creation handler: runs the session until the user closes the panel. Throws the
  // session's messages ("Tipo de Usuario Invalido", the connection failure, "Error al iniciar
  // sesión: ...", the missing hand-off message, conversion and registry errors); a refused user
  // check asks the application to terminate and returns without a panel.
  void DataModuleCreate();

  // The panel window, once the session has made it.
  IPanelWindow* FrmZelmi() const { return panel_.get(); }
  // Closes and frees the panel window.
  void FreePanel();
  // The host's command-line argument `index` (0 = the program), "" when missing.
  std::string HostArgument(int index) const { return services_.hostArgument(index); }

  // The program name, "QZelmi".
  static constexpr const char* kNombProg = "QZelmi";

  std::string gStCodiUsuaSys;
  std::string gStPassUsua;
  std::string gStCodiEmpr;
  int16_t gSmPosTipUs = 0;
  std::string gStCodiEmprOrg;
  std::string gStTipoUsuario;
  std::string gStNombProg;
  int32_t gHandleTareas = 0;
  bool gBoUsuaAudi = false;
  // The launch text, kept for the user check.
  std::string gStEmprTipo;

 private:
  void PrepararSesion();
  void ConfigurarConexion();
  Variant ProgramLogin(int& code);
  std::string TakeRegistryHandOff();
  bool ValidarUsuario(const Variant& message, const Variant& refuse);
  bool LlenarEmpresas(const VariantArray& answer);
  void SeleccionarEmpresa();

  TApplication& app_;
  const LaunchParams& launch_;
  SessionServices services_;
  std::unique_ptr<IPanelWindow> panel_;
};

}  // namespace quorix

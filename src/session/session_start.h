#pragma once
// SessionStart: the start of a program's session on a connection to the application server:
// the session values from the launch parameters, the connection's configuration and opening,
// the program login, the menu's hand-offs, the user check, the auditor flag, then the company
// list of the login answer and the choice of the current company. The panel's session module
// runs it on its connection; a maintenance window runs it on its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/app_server.h"
#include "data/dcom_connection.h"
#include "platform/variant.h"
#include "session/company_box.h"
#include "session/launch_params.h"
#include "session/launch_text.h"

namespace quorix {

class TApplication;

// What the session start takes from outside; the defaults are the real ones.
struct SessionServices {
  // The application server for the connection kind and server name: the network transport for
  // "DCOM", the in-process bridge for any other kind. Throws when it cannot be reached.
  std::function<std::unique_ptr<IAppServer>(const std::string& kind, const std::string& server)>
      openServer;
  std::function<std::string()> takeHandOffText;         // libQOpParams' GetParams/SetParams
  std::function<std::vector<std::string>()> addresses;  // the workstation's addresses
  std::function<std::string(int)> hostArgument;         // the host's command line
  std::function<std::string()> osUserName;              // the system user of the process
  std::function<std::string()> localDatabase;           // the bridge's database file, if any

  // The real services, with the given server opener.
  static SessionServices Defaults(decltype(openServer) openServer);
};

class SessionStart {
 public:
  // The launch parameters and the connection must outlive the session start.
  SessionStart(TApplication& app, const LaunchParams& launch, SessionServices services,
               SDCOMConnection& connection);
  ~SessionStart();
  SessionStart(const SessionStart&) = delete;
  SessionStart& operator=(const SessionStart&) = delete;

  // Runs the session of `program` up to the user check and the auditor flag. Throws the
  // session's messages ("Tipo de Usuario Invalido", the connection failure, "Error al iniciar
  // sesión: ...", the missing hand-off message, conversion and registry errors). Returns false
  // when the user check refused the launch: the refusal has been shown and the application asked
  // to terminate.
  bool Open(const std::string& program);
  // The session of a maintenance window: the same steps without the user check, which the
  // window makes itself on the login answer (the session user and element 4 alone, no match of
  // the launch handle). Throws what Open throws.
  void OpenForWindow(const std::string& program);

  // Fills the company box from the login answer (codes and names, pair by pair). Without
  // companies it shows "No encontró el archivo del sistema de empresas. Verifique!!!" and
  // returns false.
  bool FillCompanies(ICompanyBox& box);
  // Selects the launched company in the box, or its first entry when the launched one is not
  // there, and makes the selected code the application's current company.
  void SelectCompany(ICompanyBox& box);

  // The answer array of the program login (empty before Open).
  const Variant& LoginAnswer() const { return answer_; }

  // The host's command-line argument `index` (0 = the program), "" when missing.
  std::string HostArgument(int index) const { return services_.hostArgument(index); }

  // The current company as text. The application object's tag is its one owner (the
  // selection of the company and every company change set it); this reads it.
  std::string gStCodiEmpr() const;

  std::string gStCodiUsuaSys;
  std::string gStCodiUsua;
  std::string gStPassUsua;
  int16_t gSmPosTipUs = 0;
  // The company of the launch text, the one the login names and the selection looks for.
  std::string gStCodiEmprOrg;
  std::string gStTipoUsuario;
  std::string gStNombProg;
  int32_t gHandleTareas = 0;
  bool gBoUsuaAudi = false;

 private:
  void PrepararSesion();
  void ConfigurarConexion();
  Variant ProgramLogin(int& code);
  std::string TakeRegistryHandOff();
  bool ValidarUsuario(const Variant& message, const Variant& refuse);
  // Set_Appserver, the program login and the hand-off check of Open.
  void Login(const std::string& program);

  TApplication& app_;
  const LaunchParams& launch_;
  SessionServices services_;
  SDCOMConnection& connection_;
  LaunchText launchText_;  // the launch parameters' launch text, parsed once
  Variant answer_;         // the login answer
};

}  // namespace quorix

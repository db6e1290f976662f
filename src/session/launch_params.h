#pragma once
// The launch parameters: the process-wide texts that the load entry point stores from its nine
// arguments, and the identity of the application server.

#include <array>
#include <string>

namespace quorix {

// Identity of the application server, assigned on every load.
struct ServerIdentity {
  static constexpr const char* kDcomGuid = "{CE5AB7ED-F021-431F-829E-B9F1AC87D919}";
  static constexpr const char* kDcomName = "QZelmi.QZelmiDmr";
  static constexpr const char* kBridgeGuid = "{EDB5DBD6-A969-45D6-8492-8D5FA4660D20}";
  static constexpr const char* kBridgeName = "QZelmiBD.QZelmi";
  static constexpr const char* kBridgePublicToken = "e41d6b03fc87d25a";

  std::string dcomGuid;
  std::string dcomName;
  std::string bridgeGuid;
  std::string bridgeName;
  std::string bridgePublicToken;
};

struct LaunchParams {
  std::string gStTipoConex;       // argument 2: connection kind ("DCOM" or a bridge kind)
  std::string gStSesionHost;      // argument 3: opaque host text, login element 0
  std::string gStServidor;        // argument 4: computer name of the application server
  std::string gStUsuaHost;        // argument 5: user code
  std::string gStPassHost;        // argument 6: password
  std::string gStEmprTipo;        // argument 7: launch text (company, type, permissions, handle)
  std::string gStCriterio;        // argument 8: initial criteria of the master form, normalised
  std::string gStVersionCliente;  // argument 9, first field
  std::string gStFechaCliente;    // argument 9, second field
  ServerIdentity server;

  // Clears every value, the password included.
  void Clear();
};

// The launch parameters of the process, as the last load stored them.
LaunchParams& Launch();

// Stores the nine load arguments (index 0 = argument 1, which is ignored) into the launch
// parameters in the load order: servidor, user, password, launch text, criteria, host text; then
// the criteria are normalised, the connection kind, the server identity and the client version
// and date are stored.
void StoreLaunchArguments(const std::array<std::string, 9>& arguments, LaunchParams& into);

}  // namespace quorix

/*
 * Keeps the launch parameters in one process-wide object and fills it from the nine load
 * arguments. A store assigns every field except through the ignored first argument, so nothing of
 * an earlier load remains.
 */
#include "session/launch_params.h"

#include "session/criteria.h"

namespace quorix {

void LaunchParams::Clear() {
  // Overwrite the password before the buffer is released.
  gStPassHost.assign(gStPassHost.size(), '\0');
  *this = LaunchParams{};
}

LaunchParams& Launch() {
  static LaunchParams params;
  return params;
}

void StoreLaunchArguments(const std::array<std::string, 9>& a, LaunchParams& p) {
  p.gStServidor = a[3];
  p.gStUsuaHost = a[4];
  p.gStPassHost = a[5];
  p.gStEmprTipo = a[6];
  p.gStCriterio = NormalizeCriteria(a[7]);
  p.gStSesionHost = a[2];
  p.gStTipoConex = a[1];
  p.server = ServerIdentity{ServerIdentity::kDcomGuid, ServerIdentity::kDcomName,
                            ServerIdentity::kBridgeGuid, ServerIdentity::kBridgeName,
                            ServerIdentity::kBridgePublicToken};
  const std::string& version = a[8];
  // The first semicolon splits the text: "2.5;x" gives "2.5" and "x". Without one, npos makes
  // substr take the whole text as the version and the date stays empty.
  const size_t semicolon = version.find(';');
  p.gStVersionCliente = version.substr(0, semicolon);
  p.gStFechaCliente =
      semicolon == std::string::npos ? std::string() : version.substr(semicolon + 1);
}

}  // namespace quorix

/*
 * Runs the desktop panel's controller without a window and keeps the rows it writes. The session
 * overload builds an application, a data module and an in-process server connection, then passes
 * them as a source to the other overload. Everything it builds lives only for that call, so the
 * returned grid must hold copies.
 */
#include "web/panel_rows.h"

#include <memory>

#include "engine/dtm_zelmi.h"
#include "panel/logic/dtm_zelmi_source.h"
#include "panel/logic/panel_controller.h"
#include "panel/logic/panel_rules.h"
#include "server/server_connection.h"
#include "session/application.h"

namespace quorix {

PanelGrid LoadPanelGrid(IPanelSource& source) {
  GridCapture grid;
  PanelController panel(source, grid);
  panel.FormShow();
  // Copied before FormClose, while the panel still holds its model.
  PanelGrid out{grid.filas, panel.Modelo().FArDatos()};
  panel.FormClose();
  return out;
}

PanelGrid LoadPanelGrid(ApplicationServer& server, const Session& session, bool online) {
  TApplication app;  // owns the current company, which the module and the panel read
  app.SetTag(session.company);
  const std::string user = session.user;
  TDtmZelmi dtm(SessionReaders{[&app] { return app.Tag(); }, [user] { return user; }});
  dtm.DCOMCnction().SetTransport([&server, &session](const SDCOMConnection&) {
    auto connection = std::make_unique<ServerConnection>(server);
    connection->peerAddress = "web";
    connection->StartSession(session);
    return std::unique_ptr<IAppServer>(std::move(connection));
  });
  dtm.DCOMCnction().Open();
  DtmZelmiPanelSource source(dtm, app, "QZelmi", [online](int index) {
    return index == 4 && online ? std::string("ONLINE") : std::string();
  });
  return LoadPanelGrid(source);
}

std::vector<std::string> PanelFields(const FilaGrilla& f) {
  // Column 0 is type, padded code and name run together: cutting the type from the front and the
  // name from the back leaves the code with its padding.
  std::string codigo = f[0].substr(PrimerCaracter(f[0]).size());
  codigo = codigo.substr(0, codigo.size() - NombreColumna0(f[0]).size());
  while (!codigo.empty() && codigo.back() == ' ') codigo.pop_back();
  std::vector<std::string> out = {PrimerCaracter(f[0]), codigo, NombreColumna0(f[0])};
  for (size_t c = 1; c < f.size(); ++c) out.push_back(f[c]);
  return out;
}

}  // namespace quorix

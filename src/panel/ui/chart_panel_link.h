#pragma once
// Connects the panel window's "C&omparar" and "&Ver Indicadores" to the comparison window and
// to the web graph launch. The session start calls ConectarGraficas once after creating the
// panel window.

#include <functional>
#include <string>

#include "data/app_server.h"
#include "panel/logic/web_graph_launch.h"
#include "platform/prompt.h"
#include "platform/shell.h"

namespace quorix {

class TFrmZelmi;

// What the launch of the web graph needs of the session.
struct GraficasSesion {
  // The application server of the panel's data module (its connection's AppServer).
  std::function<IAppServer&()> servidor;
  // The session's user, password, company and user type when the button is clicked.
  std::function<SesionGrafica()> sesion;
  IShell* shell = nullptr;    // not owned; must outlive the panel
  IPrompt* prompt = nullptr;  // not owned; shows the failure of a launch (a message box when null)
};

// Opens the comparison window over the panel's grid rows, modally, owned by the panel.
void GraficaCompara(TFrmZelmi& panel);
// The selection text of the web graph for the panel's selected row (the first data row when
// none is selected) and the values it shows.
std::string SeleccionGrafica(TFrmZelmi& panel);
// The click of "&Ver Indicadores": launches the web graph with the selection; a failure of the
// server call is shown and nothing is started.
void xpBtnGrafClick(TFrmZelmi& panel, const GraficasSesion& sesion);
// Wires both buttons of the panel.
void ConectarGraficas(TFrmZelmi& panel, GraficasSesion sesion);

}  // namespace quorix

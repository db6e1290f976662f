#pragma once
// The launch of the indicator graphs of the sibling program QCardo ("&Ver Indicadores"): the
// server gives the program's registered launch text, which session/program_launch.h turns into
// a program start or a web address completed by the selection.

#include <string>
#include <vector>

#include "data/app_server.h"
#include "panel/logic/dato.h"
#include "platform/shell.h"
#include "session/program_launch.h"

namespace quorix {

// The session values the launch is asked for with.
struct SesionGrafica {
  std::string gStCodiUsua;
  std::string gStPassUsua;
  std::string gStCodiEmpr;
  std::string gStTipoUsuario;
};

// The program name asked for, with its double quotes.
inline constexpr const char* kProgramaGrafica = "\"QCardo\"";

// The session text of the request: the user code, a space, the password, a space, then the
// company code and the user type written together.
std::string TextoSesionGrafica(const SesionGrafica& sesion);

// Asks the server ("BuscarPathProgramaArreglo") for QCardo's launch text: the first item of
// the comma list the answer holds. Throws the server's Error, or Error when the answer holds
// no list.
std::string BuscarTextoLanzamiento(IAppServer& servidor, const SesionGrafica& sesion);

// Ends the selection text of a panel that shows the online values.
inline constexpr const char* kSeleccionEnLinea = ";L";

// The selection text passed to QCardo: the code (without surrounding spaces) of the selected
// grid row `fila` (0-based, in grid order) when it is an indicator, "" for a variable or a row
// that does not exist; followed by kSeleccionEnLinea when the grid holds the online values
// (`enLinea`), so that QCardo shows what the panel shows.
std::string SeleccionGrafica(const std::vector<TDato>& datos, int fila, bool enLinea = false);

// The click of "&Ver Indicadores": asks the server, builds and starts the launch. Throws what
// BuscarTextoLanzamiento and ConstruirLanzamiento throw; nothing is started then.
void xpBtnGrafClick(IAppServer& servidor, const SesionGrafica& sesion, const std::string& seleccion,
                    IShell& shell);

}  // namespace quorix

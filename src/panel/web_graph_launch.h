#pragma once
// The launch of the indicator graphs of the sibling program QCardo ("&Ver Indicadores"): the
// server gives the program's registered launch text, which is either a local command, started
// as a program with an argument vector, or a web address, opened in the desktop's browser with
// its scrambled parameter completed by the selection.

#include <string>
#include <vector>

#include "data/app_server.h"
#include "panel/dato.h"
#include "platform/shell.h"

namespace quorix {

// The session values the launch is asked for with.
struct SesionGrafica {
  std::string gStCodiUsua;
  std::string gStPassUsua;
  std::string gStCodiEmpr;
  std::string gStTipoUsuario;
};

// What a launch text asks for: a program with its arguments, or an address for the browser.
struct LanzamientoGrafica {
  bool web = false;
  std::string programa;                 // command form
  std::vector<std::string> argumentos;  // command form
  std::string direccion;                // web form
  friend bool operator==(const LanzamientoGrafica&, const LanzamientoGrafica&) = default;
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

// The launch a launch text asks for, with the selection text `seleccion`:
// - a text without "HTTP" (in any case) is a command: the program is the text without
//   surrounding spaces and its one argument is "(" followed by the selection;
// - otherwise it is an address whose parameter follows the first "K=" (in any case): the
//   parameter is unscrambled, gets "&\"SQL<selection>\"" (with a space in place of the "&" when
//   it already holds six or more "&"), its first CR LF becomes a space, and the address is the
//   text up to and including that "K=" followed by the parameter scrambled again. An address
//   without "K=" is opened as it stands.
// Texts of any length are handled. Throws ConvertError when the parameter is no scrambled
// text.
LanzamientoGrafica ConstruirLanzamiento(const std::string& texto, const std::string& seleccion);

// The selection text passed to QCardo: the code (without surrounding spaces) of the selected
// grid row `fila` (0-based, in grid order) when it is an indicator; "" for a variable or a row
// that does not exist.
std::string SeleccionGrafica(const std::vector<TDato>& datos, int fila);

// Starts the program or opens the address. A failure of the desktop is not reported.
void Lanzar(const LanzamientoGrafica& lanzamiento, IShell& shell);

// The click of "&Ver Indicadores": asks the server, builds and starts the launch. Throws what
// BuscarTextoLanzamiento and ConstruirLanzamiento throw; nothing is started then.
void xpBtnGrafClick(IAppServer& servidor, const SesionGrafica& sesion, const std::string& seleccion,
                    IShell& shell);

}  // namespace quorix

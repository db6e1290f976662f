#pragma once
// The launch of a sibling program of the suite from its registered launch text: either a local
// command, started as a program with an argument vector, or a web address, opened in the
// desktop's browser with its scrambled parameter completed by a selection.

#include <string>
#include <vector>

#include "platform/shell.h"

namespace quorix {

// What a launch text asks for: a program with its arguments, or an address for the browser.
struct LanzamientoGrafica {
  bool web = false;
  std::string programa;                 // command form
  std::vector<std::string> argumentos;  // command form
  std::string direccion;                // web form
  friend bool operator==(const LanzamientoGrafica&, const LanzamientoGrafica&) = default;
};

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

// Starts the program or opens the address. A failure of the desktop is not reported.
void Lanzar(const LanzamientoGrafica& lanzamiento, IShell& shell);

}  // namespace quorix

/*
 * Turns a launch text and a selection into a launch value, which is then handed to the shell.
 * Building the value touches nothing outside its arguments; only the second step reaches the
 * desktop.
 */
#include "session/program_launch.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/text.h"
#include "platform/url_scramble.h"

namespace quorix {

LanzamientoGrafica ConstruirLanzamiento(const std::string& texto, const std::string& seleccion) {
  LanzamientoGrafica l;
  if (UpperCase(texto).find("HTTP") == std::string::npos) {
    l.programa = Trim(texto);
    l.argumentos = {"(" + seleccion};
    return l;
  }
  l.web = true;
  const size_t k = FindText(texto, "K=");
  if (k == std::string::npos) {
    l.direccion = texto;
    return l;
  }
  // Skips the two characters of "K=" itself.
  std::string p = DesencriptarURL(texto.substr(k + 2));
  // Counted before the selection is added: five "&" still get another "&" as separator, six get a
  // space.
  const auto ampersands = std::count(p.begin(), p.end(), '&');
  p += (ampersands <= 5 ? "&" : " ");
  p += "\"SQL" + seleccion + "\"";
  if (const size_t crlf = p.find("\r\n"); crlf != std::string::npos) p.replace(crlf, 2, " ");
  l.direccion = texto.substr(0, k + 2) + EncriptarUrl(p);
  return l;
}

void Lanzar(const LanzamientoGrafica& lanzamiento, IShell& shell) {
  try {
    if (lanzamiento.web) {
      shell.OpenDocument(lanzamiento.direccion);
    } else {
      shell.StartProgram(lanzamiento.programa, lanzamiento.argumentos);
    }
  } catch (const Error&) {
    // The desktop's failures to start or open are not reported.
  }
}

}  // namespace quorix

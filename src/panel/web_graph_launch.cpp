/*
 * Turns the server's launch text and the selected code into a program start or a browser address.
 * xpBtnGrafClick runs the chain: BuscarTextoLanzamiento fetches the text, ConstruirLanzamiento
 * decides its form, and Lanzar hands the result to the shell. The selection is computed separately
 * by SeleccionGrafica and passed in by the caller.
 */
#include "panel/web_graph_launch.h"

#include <algorithm>

#include "panel/url_scramble.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace quorix {

std::string TextoSesionGrafica(const SesionGrafica& sesion) {
  return sesion.gStCodiUsua + " " + sesion.gStPassUsua + " " + sesion.gStCodiEmpr +
         sesion.gStTipoUsuario;
}

std::string BuscarTextoLanzamiento(IAppServer& servidor, const SesionGrafica& sesion) {
  // The order is positional; the empty fifth argument is the one read back after the call.
  std::vector<Variant> args = {VarArrayOf({Variant(std::string(kProgramaGrafica))}),
                               Variant(TextoSesionGrafica(sesion)), Variant(sesion.gStTipoUsuario),
                               Variant(sesion.gStCodiUsua), Variant()};
  servidor.CallMethod("BuscarPathProgramaArreglo", args);
  const Variant& salida = args[4];
  if (!salida.IsArray() || salida.AsArray().Count() == 0) {
    throw Error("El servidor no devolvi\u00f3 la ruta del programa QCardo");
  }
  const std::string lista = VarToStr(salida.AsArray().Items().front());
  // Without a comma, find gives npos and substr keeps the whole item.
  return lista.substr(0, lista.find(','));
}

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
  std::string p = DesencriptarURL(texto.substr(k + 2));
  // Counted before the selection is added: five "&" still lead to another "&", six lead to a
  // space.
  const auto ampersands = std::count(p.begin(), p.end(), '&');
  p += (ampersands <= 5 ? "&" : " ");
  p += "\"SQL" + seleccion + "\"";
  // Runs after the selection is appended, so a line break inside the selection can be the one
  // replaced.
  if (const size_t crlf = p.find("\r\n"); crlf != std::string::npos) p.replace(crlf, 2, " ");
  l.direccion = texto.substr(0, k + 2) + EncriptarUrl(p);
  return l;
}

std::string SeleccionGrafica(const std::vector<TDato>& datos, int fila) {
  if (fila < 0 || static_cast<size_t>(fila) >= datos.size()) return {};
  const TDato& dato = datos[static_cast<size_t>(fila)];
  return dato.TipIndi == "I" ? Trim(dato.CodIndi) : std::string();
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

void xpBtnGrafClick(IAppServer& servidor, const SesionGrafica& sesion, const std::string& seleccion,
                    IShell& shell) {
  // Both inner calls finish before Lanzar is entered, so their errors reach the caller and not the
  // catch in Lanzar.
  Lanzar(ConstruirLanzamiento(BuscarTextoLanzamiento(servidor, sesion), seleccion), shell);
}

}  // namespace quorix

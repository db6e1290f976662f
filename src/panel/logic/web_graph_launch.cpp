/*
 * Builds the session text, asks the server for the registered launch text and hands it with the
 * selection to the shell. SeleccionGrafica runs beforehand, in the caller, and its result is
 * passed to xpBtnGrafClick.
 */
#include "panel/logic/web_graph_launch.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace quorix {

std::string TextoSesionGrafica(const SesionGrafica& sesion) {
  return sesion.gStCodiUsua + " " + sesion.gStPassUsua + " " + sesion.gStCodiEmpr +
         sesion.gStTipoUsuario;
}

std::string BuscarTextoLanzamiento(IAppServer& servidor, const SesionGrafica& sesion) {
  // The arguments are positional: the empty fifth one is the slot the answer is read from after
  // the call.
  std::vector<Variant> args = {VarArrayOf({Variant(std::string(kProgramaGrafica))}),
                               Variant(TextoSesionGrafica(sesion)), Variant(sesion.gStTipoUsuario),
                               Variant(sesion.gStCodiUsua), Variant()};
  servidor.CallMethod("BuscarPathProgramaArreglo", args);
  const Variant& salida = args[4];
  if (!salida.IsArray() || salida.AsArray().Count() == 0) {
    throw Error("El servidor no devolvi\u00f3 la ruta del programa QCardo");
  }
  const std::string lista = VarToStr(salida.AsArray().Items().front());
  // Without a comma, find gives npos and the whole text is kept.
  return lista.substr(0, lista.find(','));
}

std::string SeleccionGrafica(const std::vector<TDato>& datos, int fila, bool enLinea) {
  std::string codigo;
  // The sign is tested first, because a negative row cast to size_t would become a huge index.
  if (fila >= 0 && static_cast<size_t>(fila) < datos.size()) {
    const TDato& dato = datos[static_cast<size_t>(fila)];
    if (dato.TipIndi == "I") codigo = Trim(dato.CodIndi);
  }
  return enLinea ? codigo + kSeleccionEnLinea : codigo;
}

void xpBtnGrafClick(IAppServer& servidor, const SesionGrafica& sesion, const std::string& seleccion,
                    IShell& shell) {
  // The inner calls finish before Lanzar runs, so an exception in either leaves the shell
  // untouched.
  Lanzar(ConstruirLanzamiento(BuscarTextoLanzamiento(servidor, sesion), seleccion), shell);
}

}  // namespace quorix

/*
 * Keeps the state of the comparison chart: title, kind, marks and points. Opening, choosing a kind
 * and refilling all rebuild the points from the rows passed in. MostrarPuntos instead takes
 * finished points from its caller.
 */
#include "panel/logic/compara_logic.h"

namespace quorix {

void ComparaGrafica::GraficaCompara(const std::vector<FilaGrafica>& filas) {
  titulo_ = {kTitulo};
  CargarDatosGrafica(filas);
}

void ComparaGrafica::CargarDatosGrafica(const std::vector<FilaGrafica>& filas) {
  // The qualifier is needed: the plain name would find this member first.
  puntos_ = quorix::CargarDatosGrafica(filas);
}

bool ComparaGrafica::ElegirTipo(bool aceptado, TipoGrafica elegido,
                                const std::vector<FilaGrafica>& filas) {
  if (!aceptado) return false;
  // Accepting without a choice keeps the current kind and marks.
  if (elegido != TipoGrafica::kNinguna) {
    tipo_ = elegido;
    marcas_ = MarcasVisibles(elegido);
  }
  CargarDatosGrafica(filas);
  return true;
}

void ComparaGrafica::MostrarPuntos(const std::string& titulo, TipoGrafica tipo,
                                   const std::vector<std::pair<std::string, double>>& puntos) {
  titulo_ = titulo.empty() ? std::vector<std::string>{} : std::vector<std::string>{titulo};
  tipo_ = tipo == TipoGrafica::kNinguna ? TipoGrafica::kBarras : tipo;
  marcas_ = MarcasVisibles(tipo_);
  puntos_.clear();
  for (const auto& [etiqueta, valor] : puntos)
    puntos_.push_back({valor, etiqueta, ColorDePunto(puntos_.size())});
}

}  // namespace quorix

#include "panel/logic/compara_logic.h"

namespace quorix {

void ComparaGrafica::GraficaCompara(const std::vector<FilaGrafica>& filas) {
  titulo_ = {kTitulo};
  CargarDatosGrafica(filas);
}

void ComparaGrafica::CargarDatosGrafica(const std::vector<FilaGrafica>& filas) {
  puntos_ = quorix::CargarDatosGrafica(filas);
}

bool ComparaGrafica::ElegirTipo(bool aceptado, TipoGrafica elegido,
                                const std::vector<FilaGrafica>& filas) {
  if (!aceptado) return false;
  if (elegido != TipoGrafica::kNinguna) {
    tipo_ = elegido;
    marcas_ = MarcasVisibles(elegido);
  }
  CargarDatosGrafica(filas);
  return true;
}

}  // namespace quorix

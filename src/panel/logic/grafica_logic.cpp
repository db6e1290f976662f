/*
 * Moves a single selection frame to the chosen chart kind, clearing the old one first.
 */
#include "panel/logic/grafica_logic.h"

namespace quorix {

void GraficaSeleccion::Img4Click(const std::string& componente) {
  if (sel_ == 0) {
    marcos_.fill(false);
  } else {
    marcos_[sel_ - 1] = false;
  }
  const char digito = componente.size() >= 4 ? componente[3] : '\0';
  sel_ = static_cast<int16_t>(TipoGraficaDe(digito >= '1' && digito <= '6' ? digito - '0' : 0));
  // Kind n uses slot n - 1, so kind 0 must be skipped.
  if (sel_ != 0) marcos_[sel_ - 1] = true;
}

bool GraficaSeleccion::MarcoVisible(int numero) const {
  return numero >= 1 && numero <= 6 && marcos_[numero - 1];
}

}  // namespace quorix

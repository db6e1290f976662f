#pragma once
// GraficaSeleccion: the state of the chart kind chooser TFrmGrafica: the chosen kind
// FSelGrafica and which of the six selection frames is shown.

#include <array>
#include <cstdint>
#include <string>

#include "panel/logic/chart_data.h"

namespace quorix {

class GraficaSeleccion {
 public:
  // No kind chosen, every frame hidden.
  GraficaSeleccion() = default;

  // A click on the picture named `componente` ("Img1" to "Img6"): hides the frame of the
  // current choice (all six when there is none), then chooses the kind numbered by the
  // fourth character of the name and shows its frame. A name without a kind number there
  // leaves the choice empty.
  void Img4Click(const std::string& componente);

  int16_t FSelGrafica() const { return sel_; }
  TipoGrafica Tipo() const { return TipoGraficaDe(sel_); }
  // Whether frame Sh`numero` (1 to 6) is shown.
  bool MarcoVisible(int numero) const;

 private:
  int16_t sel_ = 0;
  std::array<bool, 6> marcos_{};
};

}  // namespace quorix

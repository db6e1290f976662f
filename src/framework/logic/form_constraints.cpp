/*
 * Subtracts fixed margins and clamps at 0, so an Alto of 500 gives 482 and one of 10 gives 0.
 */
#include "framework/logic/form_constraints.h"

#include <algorithm>

namespace quorix {

void FormConstraints::CambiarAltura(int Alto) { maxHeight = std::max(0, Alto - 18); }

void FormConstraints::CambiarTamano(int Alto, int Ancho) {
  CambiarAltura(Alto);
  maxWidth = std::max(0, Ancho - 2);
}

}  // namespace quorix

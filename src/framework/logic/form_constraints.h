#pragma once
// FormConstraints: the size constraints of a docked form, as the host sets them when its
// docking area changes size (CambiarAltura, CambiarTamano). A constraint of 0 means no limit.

namespace quorix {

struct FormConstraints {
  int maxHeight = 0;
  int maxWidth = 0;

  // Maximum height `Alto` - 18 (the host's area less the form's title strip).
  void CambiarAltura(int Alto);
  // Maximum height `Alto` - 18 and maximum width `Ancho` - 2. A size that leaves nothing (the
  // area is no larger than what is taken off) leaves that constraint without a limit.
  void CambiarTamano(int Alto, int Ancho);
};

}  // namespace quorix

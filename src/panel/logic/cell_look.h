#pragma once
// CellLook: what a cell of the panel grid shows, decided from the cell texts of its row alone:
// the fill of the current value, the comparison and status pictures, the nature picture of
// column 0, the check box and the text.

#include <string>

#include "panel/logic/panel_view.h"

namespace quorix {

struct CellLook {
  // Solid fill of the current value (column 4) over the gradient.
  enum class Relleno { kNinguno, kVerde, kRojo, kAmbar };
  // The picture of a cell.
  enum class Imagen { kNinguna, kComparacion, kEstatus, kNaturaleza, kMarca };

  Relleno relleno = Relleno::kNinguno;
  Imagen imagen = Imagen::kNinguna;
  int indice = 0;             // ImgComp / ImgEstatus index for those pictures
  char tipo = 0;              // kNaturaleza: 'I' or 'V'
  char naturaleza = 0;        // kNaturaleza: 'P', 'N' or 0 (neutral)
  bool marcado = false;       // kMarca: the ticked box
  std::string texto;          // the text drawn, empty for none
  bool textoCentrado = true;  // false: column 0, at left + 22

  // The look of data cell `column` of a row with these texts.
  static CellLook DeCelda(int column, const FilaGrilla& fila);
  // ImgComp index of a comparison code: "PA" 0, "PD" 1, "PI"/"NI" 2, "ND" 4, "NA" 5, else 3.
  static int IndiceComparacion(const std::string& codigo);
  // ImgEstatus index of a status code: "R" 0, "A" 1, "V" 2, "Z" 4, else 3.
  static int IndiceEstatus(const std::string& codigo);
  static Relleno RellenoDe(const std::string& codigo);
};

}  // namespace quorix

/*
 * Turns the texts of one grid row into what a single cell draws. DeCelda chooses by column and
 * starts from a default look, so it sets only what differs: a text, a fill, or a picture with its
 * index. Unknown codes get a neutral result instead of failing.
 */
#include "panel/logic/cell_look.h"

#include "panel/logic/panel_rules.h"

namespace quorix {

int CellLook::IndiceComparacion(const std::string& c) {
  if (c == "PA") return 0;
  if (c == "PD") return 1;
  if (c == "PI" || c == "NI") return 2;
  if (c == "ND") return 4;
  if (c == "NA") return 5;
  return 3;
}

int CellLook::IndiceEstatus(const std::string& c) {
  if (c == "R") return 0;
  if (c == "A") return 1;
  if (c == "V") return 2;
  if (c == "Z") return 4;
  return 3;
}

// Colour follows good or bad, not direction: "PA" and "ND" are both green although their pictures
// differ (0 and 4).
CellLook::Relleno CellLook::RellenoDe(const std::string& c) {
  if (c == "PA" || c == "ND") return Relleno::kVerde;
  if (c == "PD" || c == "NA") return Relleno::kRojo;
  if (c == "PI" || c == "NI") return Relleno::kAmbar;
  return Relleno::kNinguno;
}

CellLook CellLook::DeCelda(int column, const FilaGrilla& fila) {
  CellLook look;
  switch (column) {
    case 0: {
      look.texto = NombreColumna0(fila[0]);
      look.textoCentrado = false;
      const std::string tipo = PrimerCaracter(fila[0]);
      // Any other type leaves the cell with its text and no picture.
      if (tipo == "I" || tipo == "V") {
        look.imagen = Imagen::kNaturaleza;
        look.tipo = tipo[0];
        const std::string nat = PrimerCaracter(fila[5]);
        look.naturaleza = nat == "P" || nat == "N" ? nat[0] : 0;
      }
      break;
    }
    case 1:
    case 2:
    case 3:
    case 6: look.texto = fila[static_cast<size_t>(column)]; break;
    case 4:
      // The value comes from column 4 but its colour from the comparison code in column 5.
      look.relleno = RellenoDe(fila[5]);
      look.texto = fila[4];
      break;
    case 5:
      look.imagen = Imagen::kComparacion;
      look.indice = IndiceComparacion(fila[5]);
      break;
    case 7:
      look.imagen = Imagen::kEstatus;
      look.indice = IndiceEstatus(fila[7]);
      break;
    case 8:
      look.imagen = Imagen::kMarca;
      look.marcado = fila[8] == "S";
      break;
    default: break;
  }
  return look;
}

}  // namespace quorix

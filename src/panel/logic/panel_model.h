#pragma once
// PanelModel: the panel's grid model FArDatos with its sort (OrdenarDatos) and the cell texts
// the grid is written with (CargarGrilla).

#include <cstdint>
#include <vector>

#include "panel/logic/dato.h"
#include "panel/logic/number_format.h"
#include "panel/logic/panel_view.h"

namespace quorix {

class PanelModel {
 public:
  // Sort keys of OrdenarDatos. 0 to 7 are the grid's own; 8 to 10 sort the columns "%", "Cm"
  // and "Md" by their own values. Any other key gives every element the same key.
  enum Clave : int16_t {
    kTipo = 0,
    kNombre = 1,
    kMetaMinima = 2,
    kMetaSatisfactoria = 3,
    kValorAnterior = 4,
    kValorActual = 5,
    kComparacion = 6,
    kEstatus = 7,
    kPorcentaje = 8,
    kMarca = 9,
    kModulo = 10,
  };

  std::vector<TDato>& FArDatos() { return datos_; }
  const std::vector<TDato>& FArDatos() const { return datos_; }
  int16_t FOrden() const { return orden_; }
  int16_t FTipoOrden() const { return tipoOrden_; }

  // The sort key a click on the header of grid column `column` sorts by: columns 0 to 5 give
  // column + 1, "%" the percentage, "Est" the status, "Cm" the check and "Md" the module.
  static int16_t ClaveDeColumna(int column);
  // The key of an element for a sort key (null for keys without one).
  static Variant ClaveDe(const TDato& dato, int16_t clave);

  // Sorts FArDatos by the key: the same key as last time flips the direction, another key
  // sorts ascending. Every key but the check clears the comparison checks. Nothing happens
  // on an empty model.
  void OrdenarDatos(int16_t pSmDato);

  // The cell texts of every data row, in model order.
  std::vector<FilaGrilla> Grilla(const NumberFormat& formato) const;
  static FilaGrilla Fila(const TDato& dato, const NumberFormat& formato);

  // Marks or unmarks row `index` (0-based) for the comparison chart. Out of range is ignored.
  void MarcarComparacion(size_t index, bool marcado);
  bool HayMarcados() const;

 private:
  void QuickSort(std::vector<Variant>& claves, int low, int high, bool ascendente);

  std::vector<TDato> datos_;
  int16_t orden_ = 0;
  int16_t tipoOrden_ = 0;
};

}  // namespace quorix

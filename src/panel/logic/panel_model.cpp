/*
 * Holds the panel's rows and produces their sorted order and cell texts. ClaveDeColumna maps a
 * header click to a sort key, OrdenarDatos takes one key per row through ClaveDe, and QuickSort
 * reorders rows and keys together. Key and direction are remembered between sorts, so repeating a
 * key reverses the order.
 */
#include "panel/logic/panel_model.h"

#include <utility>

#include "data/value_compare.h"
#include "panel/logic/panel_rules.h"

namespace quorix {
namespace {

std::string GoalText(const Variant& v) { return VarToStr(v); }

}  // namespace

// Column 0 gives key 1, the name, although its text begins with type and code; column 5 gives key
// 6, the comparison code.
int16_t PanelModel::ClaveDeColumna(int column) {
  switch (column) {
    case 6: return kPorcentaje;
    case 7: return kEstatus;
    case 8: return kMarca;
    case 9: return kModulo;
    default: return static_cast<int16_t>(column + 1);
  }
}

Variant PanelModel::ClaveDe(const TDato& d, int16_t clave) {
  switch (clave) {
    case kTipo: return d.TipIndi;
    case kNombre: return d.NomIndi;
    case kMetaMinima: return d.MetMini;
    case kMetaSatisfactoria: return d.MetSati;
    case kValorAnterior: return d.ValAnte;
    case kValorActual: return d.ValActu;
    case kComparacion: return d.IndComp;
    case kEstatus: return d.IndEsta;
    case kPorcentaje: return PorcentajeCambio(d.ValAnte, d.ValActu);
    case kMarca: return d.Marcado ? "S" : "N";
    case kModulo: return d.IniModi;
    default: return Variant::Null();
  }
}

void PanelModel::OrdenarDatos(int16_t pSmDato) {
  // An empty model must stop here, because QuickSort reads a pivot before it tests its range.
  if (datos_.empty()) return;
  if (pSmDato == orden_) {
    // The direction starts at 0, so a first sort by key 0, which equals the initial orden_, still
    // comes out ascending.
    tipoOrden_ = tipoOrden_ == 'A' ? 'D' : 'A';
  } else {
    tipoOrden_ = 'A';
    orden_ = pSmDato;
  }
  if (pSmDato != kMarca) {
    for (TDato& d : datos_) d.Marcado = false;
  }
  // The keys are taken once and travel with their rows, so no comparison builds a key.
  std::vector<Variant> claves;
  claves.reserve(datos_.size());
  for (const TDato& d : datos_) claves.push_back(ClaveDe(d, pSmDato));
  QuickSort(claves, 0, static_cast<int>(datos_.size()) - 1, tipoOrden_ == 'A');
}

void PanelModel::QuickSort(std::vector<Variant>& claves, int low, int high, bool ascendente) {
  int i = low, j = high;
  // A copy, because the swaps below can move the element it was taken from.
  const Variant pivote = claves[static_cast<size_t>((low + high) / 2)];
  const int lado = ascendente ? 1 : -1;
  do {
    // The bounds only matter for keys of mixed kinds, whose order need not be transitive.
    while (i < high && lado * CompareValues(claves[i], pivote, false) < 0) ++i;
    while (j > low && lado * CompareValues(claves[j], pivote, false) > 0) --j;
    // Equal keys are swapped too and both indexes move on, which keeps the scans from stalling;
    // rows with equal keys may therefore change their relative order.
    if (i <= j) {
      std::swap(datos_[i], datos_[j]);
      std::swap(claves[i], claves[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (j > low) QuickSort(claves, low, j, ascendente);
  if (i < high) QuickSort(claves, i, high, ascendente);
}

FilaGrilla PanelModel::Fila(const TDato& d, const NumberFormat& formato) {
  FilaGrilla f;
  f[0] = TextoColumna0(d.TipIndi, d.CodIndi, d.NomIndi);
  f[1] = GoalText(d.MetMini);
  f[2] = GoalText(d.MetSati);
  f[3] = d.ValAnte.IsEmptyOrNull() ? "" : formato.Format(d.ValAnte.AsDouble(), 5);
  f[4] = d.ValActu.IsEmptyOrNull() ? "" : formato.Format(d.ValActu.AsDouble(), 5);
  f[5] = d.IndComp;
  const Variant porcentaje = PorcentajeCambio(d.ValAnte, d.ValActu);
  // A change from 3 to 4 is 33.333... percent and shows three decimals.
  f[6] = porcentaje.IsNull() ? "" : formato.Format(porcentaje.AsDouble(), 3);
  f[7] = d.IndEsta;
  f[8] = d.Marcado ? "S" : "N";
  f[9] = d.IniModi;
  return f;
}

std::vector<FilaGrilla> PanelModel::Grilla(const NumberFormat& formato) const {
  std::vector<FilaGrilla> filas;
  filas.reserve(datos_.size());
  for (const TDato& d : datos_) filas.push_back(Fila(d, formato));
  return filas;
}

void PanelModel::MarcarComparacion(size_t index, bool marcado) {
  if (index < datos_.size()) datos_[index].Marcado = marcado;
}

bool PanelModel::HayMarcados() const {
  for (const TDato& d : datos_) {
    if (d.Marcado) return true;
  }
  return false;
}

}  // namespace quorix

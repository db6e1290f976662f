/*
 * Builds the points of the comparison chart from the grid rows. FilasDeGrafica copies the grid
 * model into chart rows, and CargarDatosGrafica turns the ticked ones into points with value,
 * label and colour. Nothing is kept between calls, so the points have to be built again after a
 * tick changes.
 */
#include "panel/logic/chart_data.h"

#include <array>

#include "panel/logic/panel_rules.h"
#include "platform/error.h"
#include "platform/text.h"

namespace quorix {
namespace {

// Strong, distinct colours that read well on the chart's pale blue background.
constexpr std::array<ColorGrafica, 12> kPaleta = {{
    {31, 119, 180},
    {255, 127, 14},
    {44, 160, 44},
    {214, 39, 40},
    {148, 103, 189},
    {140, 86, 75},
    {227, 119, 194},
    {127, 127, 127},
    {188, 189, 34},
    {23, 190, 207},
    {0, 63, 125},
    {255, 187, 120},
}};

// The code as the grid's column 0 holds it (characters 2 to 16), without surrounding spaces.
std::string CodigoDeGrilla(const FilaGrafica& fila) {
  return Trim(CharCopy(TextoColumna0(fila.tipo, fila.codigo, ""), 1, 15));
}

// A null value or a text that does not convert counts as 0, so one bad value cannot stop the
// chart.
double ValorDe(const Variant& v) {
  if (v.IsEmptyOrNull()) return 0;
  try {
    return v.AsDouble();
  } catch (const Error&) {
    return 0;
  }
}

}  // namespace

TipoGrafica TipoGraficaDe(int numero) {
  // The range is checked before the cast, so 0, 7 or a negative number becomes kNinguna.
  return numero >= 1 && numero <= 6 ? static_cast<TipoGrafica>(numero) : TipoGrafica::kNinguna;
}

bool MarcasVisibles(TipoGrafica tipo) {
  return tipo == TipoGrafica::kBarras || tipo == TipoGrafica::kBarrasHorizontales ||
         tipo == TipoGrafica::kPuntos;
}

ColorGrafica ColorDePunto(size_t index) { return kPaleta[index % kPaleta.size()]; }
size_t ColoresDePaleta() { return kPaleta.size(); }

std::vector<PuntoGrafica> CargarDatosGrafica(const std::vector<FilaGrafica>& filas) {
  std::vector<PuntoGrafica> puntos;
  for (const FilaGrafica& fila : filas) {
    if (!fila.marcado) continue;
    const std::string codigo = CodigoDeGrilla(fila);
    for (const FilaGrafica& elemento : filas) {
      // The search covers all rows, ticked or not, and stops at the first match, so duplicate
      // codes repeat the first row's value.
      if (Trim(elemento.codigo) != codigo) continue;
      PuntoGrafica punto;
      punto.valor = ValorDe(elemento.valorActual);
      punto.etiqueta = elemento.nombre;
      // The size before the append is the point's index: the 13th point has index 12, and 12 % 12
      // gives the first colour again.
      punto.color = ColorDePunto(puntos.size());
      puntos.push_back(std::move(punto));
      break;
    }
  }
  return puntos;
}

std::vector<FilaGrafica> FilasDeGrafica(const std::vector<TDato>& datos) {
  std::vector<FilaGrafica> filas;
  filas.reserve(datos.size());
  for (const TDato& d : datos) {
    filas.push_back({d.TipIndi, d.CodIndi, d.NomIndi, d.ValAnte, d.ValActu, d.Marcado});
  }
  return filas;
}

}  // namespace quorix

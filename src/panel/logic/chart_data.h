#pragma once
// The data of the comparison chart: the rows it is filled from, the points it shows, the six
// chart kinds with their point marks, and the colour of every point.

#include <cstdint>
#include <string>
#include <vector>

#include "panel/logic/dato.h"
#include "platform/variant.h"

namespace quorix {

// One grid row as the chart reads it, in grid order.
struct FilaGrafica {
  std::string tipo;    // "V" variable, "I" indicator
  std::string codigo;  // the full code of the variable or indicator
  std::string nombre;
  Variant valorAnterior;
  Variant valorActual;   // a number or null
  bool marcado = false;  // the comparison check (column 8 is "S")
};

// The chart kinds of the chooser, numbered as its pictures; 0 is no choice.
enum class TipoGrafica : int16_t {
  kNinguna = 0,
  kBarras = 1,
  kBarrasHorizontales = 2,
  kLineas = 3,
  kArea = 4,
  kPuntos = 5,
  kTorta = 6,
};

// A kind from its number; every number outside 1 to 6 is no choice.
TipoGrafica TipoGraficaDe(int numero);
// Whether the series of a kind shows its point marks (the value at every point): bars,
// horizontal bars and points do; lines, areas and pies do not.
bool MarcasVisibles(TipoGrafica tipo);

struct ColorGrafica {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const ColorGrafica&, const ColorGrafica&) = default;
};
// The chart's palette colour of point `index` (0-based): every point its own colour, the
// palette repeating after its last colour.
ColorGrafica ColorDePunto(size_t index);
// The number of colours of the palette.
size_t ColoresDePaleta();

struct PuntoGrafica {
  double valor = 0;
  std::string etiqueta;
  ColorGrafica color;
};

// The points of the chart from the grid rows: for every ticked row, in grid order, the first
// row whose code (surrounding spaces removed) equals the ticked row's code as the grid holds
// it (its first 15 characters, surrounding spaces removed) gives one point: its current value
// (0 when null or no number) labelled with its name. A ticked row with no such row adds
// nothing; the type is not compared.
std::vector<PuntoGrafica> CargarDatosGrafica(const std::vector<FilaGrafica>& filas);

// The chart rows of the panel's grid model, in grid order; `marcado` is the comparison check.
std::vector<FilaGrafica> FilasDeGrafica(const std::vector<TDato>& datos);

}  // namespace quorix

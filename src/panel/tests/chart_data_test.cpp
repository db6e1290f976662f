/*
 * Tests the chart logic without a window, from grid rows to points and from a picture click to a
 * chart kind. CargarDatosGrafica looks up each ticked row by its code and makes a point from the
 * row it finds, which may be a different one. GraficaSeleccion holds the kind picked in the
 * chooser, and ComparaGrafica joins both: it loads the points when it opens and loads them again
 * when a choice is accepted.
 */
#include "panel/logic/chart_data.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "panel/logic/compara_logic.h"
#include "panel/logic/grafica_logic.h"

namespace quorix {
namespace {

const Variant N = Variant::Null();

// The previous value is 1.0 in each row, so in the grid below a point that took it instead of the
// current value would stand out.
FilaGrafica Fila(std::string tipo, std::string codigo, std::string nombre, Variant actual,
                 bool marcado) {
  return {std::move(tipo), std::move(codigo), std::move(nombre),
          Variant(1.0),    std::move(actual), marcado};
}

// The grid of the comparison tests, in grid order.
std::vector<FilaGrafica> Grid() {
  return {
      Fila("V", "VENTAS", "Ventas del mes", Variant(1250.5), true),
      Fila("I", "ROTACION", "Rotaci\u00f3n de personal", N, true),  // null: charted as 0
      Fila("V", "AUSENTISMO_ANUAL_X", "Ausentismo anual", Variant(7.0), true),  // 18 characters
      Fila("V", "HORAS", "Horas extra", Variant(300), false),                   // not ticked
      Fila("I", "VENTAS", "Ventas por empleado", Variant(99.0), true),  // same code as row 1
      Fila("I", "  MARGEN ", "Margen", Variant(-12.25), true),          // padded code
  };
}

// Leaves the colour out, so that expected lists need only label and value; colours are checked on
// their own.
std::vector<std::tuple<std::string, double>> Puntos(const std::vector<PuntoGrafica>& puntos) {
  std::vector<std::tuple<std::string, double>> out;
  for (const PuntoGrafica& p : puntos) out.emplace_back(p.etiqueta, p.valor);
  return out;
}

TEST(ChartData, TickedRowsGiveOnePointEachFromTheFirstRowWithTheirCode) {
  const auto puntos = CargarDatosGrafica(Grid());
  const std::vector<std::tuple<std::string, double>> expected = {
      {"Ventas del mes", 1250.5},
      {"Rotaci\u00f3n de personal", 0.0},
      // The 18-character code finds nothing; the indicator "VENTAS" charts the variable
      // "VENTAS" that comes first in the grid.
      {"Ventas del mes", 1250.5},
      {"Margen", -12.25},
  };
  // Five rows are ticked but four points come out. The padded "  MARGEN " still finds its row, so
  // surrounding spaces do not spoil the lookup.
  EXPECT_EQ(Puntos(puntos), expected);
  // Every point has its own palette colour.
  std::set<std::tuple<int, int, int>> colours;
  for (size_t i = 0; i < puntos.size(); ++i) {
    // The colour follows the position of the point, not of its grid row, so a ticked row without a
    // point leaves no gap in the palette.
    EXPECT_EQ(puntos[i].color, ColorDePunto(i));
    colours.insert({puntos[i].color.r, puntos[i].color.g, puntos[i].color.b});
  }
  EXPECT_EQ(colours.size(), puntos.size());
  // The palette wraps around: the first index past its end gives the first colour again.
  EXPECT_EQ(ColorDePunto(ColoresDePaleta()), ColorDePunto(0));
}

TEST(ChartData, ACodeLongerThanFifteenCharactersMatchesTheElementWithItsFirstFifteen) {
  // The grid holds only the first 15 characters, so a ticked long code charts an element
  // whose whole code is those 15 characters.
  const std::vector<FilaGrafica> filas = {
      Fila("V", "ABCDEFGHIJKLMNOPQ", "Largo", Variant(1.0), true),
      Fila("V", "ABCDEFGHIJKLMNO", "Corto", Variant(2.0), false),
  };
  // The tick is on the first row, but the point comes from the second, which is not ticked: only
  // the row that starts the lookup needs the tick.
  EXPECT_EQ(Puntos(CargarDatosGrafica(filas)),
            (std::vector<std::tuple<std::string, double>>{{"Corto", 2.0}}));
}

TEST(ChartData, NoTickedRowGivesNoPoint) {
  auto filas = Grid();
  for (auto& f : filas) f.marcado = false;
  EXPECT_TRUE(CargarDatosGrafica(filas).empty());
  // An empty grid is a valid input and gives no points either.
  EXPECT_TRUE(CargarDatosGrafica({}).empty());
}

TEST(ChartData, GridModelRowsKeepTheirOrderValuesAndChecks) {
  TDato a;
  a.TipIndi = "I";
  a.CodIndi = "IND1";
  a.NomIndi = "Uno";
  a.ValAnte = Variant(3.0);
  a.ValActu = N;
  a.Marcado = true;
  // The copy keeps the name and values of the first row; only code, type and tick are changed.
  TDato b = a;
  b.CodIndi = "VAR2";
  b.TipIndi = "V";
  b.Marcado = false;
  const auto filas = FilasDeGrafica({a, b});
  ASSERT_EQ(filas.size(), 2u);
  EXPECT_EQ(filas[0].tipo, "I");
  EXPECT_EQ(filas[0].codigo, "IND1");
  EXPECT_EQ(filas[0].nombre, "Uno");
  EXPECT_EQ(filas[0].valorAnterior, Variant(3.0));
  // Null is still null in the chart rows; it becomes 0 only when the points are made.
  EXPECT_TRUE(filas[0].valorActual.IsNull());
  EXPECT_TRUE(filas[0].marcado);
  EXPECT_EQ(filas[1].codigo, "VAR2");
  EXPECT_FALSE(filas[1].marcado);
}

// Both bar kinds and the points kind show marks; line, area and pie do not. Numbers on either side
// of 1 to 6 give kNinguna, which has no marks.
TEST(ChartData, KindsAndTheirPointMarks) {
  const struct {
    int numero;
    TipoGrafica tipo;
    bool marcas;
  } cases[] = {
      {1, TipoGrafica::kBarras, true},    {2, TipoGrafica::kBarrasHorizontales, true},
      {3, TipoGrafica::kLineas, false},   {4, TipoGrafica::kArea, false},
      {5, TipoGrafica::kPuntos, true},    {6, TipoGrafica::kTorta, false},
      {0, TipoGrafica::kNinguna, false},  {7, TipoGrafica::kNinguna, false},
      {-1, TipoGrafica::kNinguna, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TipoGraficaDe(c.numero), c.tipo) << c.numero;
    EXPECT_EQ(MarcasVisibles(TipoGraficaDe(c.numero)), c.marcas) << c.numero;
  }
}

TEST(GraficaSeleccion, APictureClickChoosesItsKindAndShowsOnlyItsFrame) {
  GraficaSeleccion s;
  EXPECT_EQ(s.FSelGrafica(), 0);
  // Selection 0 means that nothing is chosen yet, so none of the six frames may show.
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(s.MarcoVisible(i));
  // The second click on Img5 shows that a repeated click does not undo the choice. "Img" carries
  // no number, so it sets the choice to 0 and hides the frame shown before.
  const struct {
    const char* name;
    int16_t sel;
  } clicks[] = {{"Img3", 3}, {"Img5", 5}, {"Img5", 5}, {"Img1", 1},
                {"Img6", 6}, {"Img", 0},  {"Img2", 2}};
  for (const auto& c : clicks) {
    s.Img4Click(c.name);
    EXPECT_EQ(s.FSelGrafica(), c.sel) << c.name;
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(s.MarcoVisible(i), i == c.sel) << c.name << " Sh" << i;
  }
  EXPECT_EQ(s.Tipo(), TipoGrafica::kBarrasHorizontales);
}

TEST(ComparaGrafica, OpensAsATitledBarChartOfTheTickedRows) {
  ComparaGrafica g;
  g.GraficaCompara(Grid());
  EXPECT_EQ(g.Titulo(), std::vector<std::string>{"Comparaci\u00f3n de Indicadores"});
  EXPECT_EQ(g.Tipo(), TipoGrafica::kBarras);
  EXPECT_TRUE(g.Marcas());
  // Five rows are ticked, but the 18-character code finds no element.
  EXPECT_EQ(g.Puntos().size(), 4u);
}

TEST(ComparaGrafica, TheChooserChangesTheKindOnlyWhenAccepted) {
  ComparaGrafica g;
  g.GraficaCompara(Grid());
  auto otras = Grid();
  otras[3].marcado = true;  // a fifth point, so a reload shows
  // Cancel (or the close box): nothing changes, not even the points.
  EXPECT_FALSE(g.ElegirTipo(false, TipoGrafica::kLineas, otras));
  EXPECT_EQ(g.Tipo(), TipoGrafica::kBarras);
  EXPECT_EQ(g.Puntos().size(), 4u);
  // Accept without a kind: the same series, reloaded.
  EXPECT_TRUE(g.ElegirTipo(true, TipoGrafica::kNinguna, otras));
  EXPECT_EQ(g.Tipo(), TipoGrafica::kBarras);
  EXPECT_TRUE(g.Marcas());
  // The kind is unchanged, so the fifth point is what proves that the accepted dialog loaded the
  // rows again.
  EXPECT_EQ(g.Puntos().size(), 5u);
  // Line hides the marks, bar shows them again; the title stays.
  EXPECT_TRUE(g.ElegirTipo(true, TipoGrafica::kLineas, otras));
  EXPECT_EQ(g.Tipo(), TipoGrafica::kLineas);
  EXPECT_FALSE(g.Marcas());
  EXPECT_TRUE(g.ElegirTipo(true, TipoGrafica::kBarras, Grid()));
  EXPECT_TRUE(g.Marcas());
  // The rows passed in are the original ones again, so the fifth point has to go: a reload
  // replaces the points and does not add to them.
  EXPECT_EQ(g.Puntos().size(), 4u);
  // Still a single line after several reloads, so the title is not appended each time.
  EXPECT_EQ(g.Titulo().size(), 1u);
}

}  // namespace
}  // namespace quorix

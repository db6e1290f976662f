/*
 * Checks how CellLook::DeCelda turns the ten texts of a grid row into what one cell shows:
 * picture, index, fill, text and tick. The first test varies the comparison code in column 5 and
 * follows its effect on columns 0, 4 and 5. The second covers columns 7, 8 and 9 and a type letter
 * that is not known.
 */
#include "panel/logic/cell_look.h"

#include <gtest/gtest.h>

#include "panel/logic/panel_rules.h"

namespace quorix {
namespace {

using R = CellLook::Relleno;

// Columns 1 to 4 hold their own number, so a text taken from the wrong one of them shows up.
FilaGrilla Fila(const std::string& tipo, const std::string& comp, const std::string& esta,
                const std::string& marca = "N") {
  return {TextoColumna0(tipo, "COD", "Nombre"), "1", "2", "3", "4", comp, "5", esta, marca, "NM"};
}

TEST(CellLook, ComparisonCodeDecidesMarkFillAndNature) {
  struct Case {
    const char* tipo;
    const char* comp;
    int indice;
    R relleno;
    char naturaleza;
  } cases[] = {
      {"V", "PA", 0, R::kVerde, 'P'}, {"V", "PD", 1, R::kRojo, 'P'},
      {"I", "PI", 2, R::kAmbar, 'P'}, {"I", "NI", 2, R::kAmbar, 'N'},
      {"V", "ND", 4, R::kVerde, 'N'}, {"I", "NA", 5, R::kRojo, 'N'},
      {"V", "U", 3, R::kNinguno, 0},  {"I", "", 3, R::kNinguno, 0},
      {"V", "XX", 3, R::kNinguno, 0}, {"V", "P", 3, R::kNinguno, 'P'},
  };
  for (const Case& c : cases) {
    const FilaGrilla f = Fila(c.tipo, c.comp, "Z");
    const CellLook mark = CellLook::DeCelda(5, f);
    EXPECT_EQ(mark.imagen, CellLook::Imagen::kComparacion);
    EXPECT_EQ(mark.indice, c.indice) << c.comp;
    EXPECT_TRUE(mark.texto.empty());
    const CellLook actual = CellLook::DeCelda(4, f);
    EXPECT_EQ(actual.relleno, c.relleno) << c.comp;
    EXPECT_EQ(actual.texto, "4");
    const CellLook name = CellLook::DeCelda(0, f);
    EXPECT_EQ(name.imagen, CellLook::Imagen::kNaturaleza);
    EXPECT_EQ(name.tipo, c.tipo[0]);
    EXPECT_EQ(name.naturaleza, c.naturaleza) << c.comp;
    EXPECT_EQ(name.texto, "Nombre");
    EXPECT_FALSE(name.textoCentrado);
  }
}

TEST(CellLook, StatusCheckAndHiddenColumns) {
  // An empty or unknown status falls back to index 3, while "Z" has an index of its own.
  const std::pair<const char*, int> estatus[] = {{"R", 0}, {"A", 1}, {"V", 2},
                                                 {"Z", 4}, {"", 3},  {"Q", 3}};
  for (const auto& [code, index] : estatus) {
    EXPECT_EQ(CellLook::DeCelda(7, Fila("V", "PA", code)).indice, index) << code;
  }
  EXPECT_TRUE(CellLook::DeCelda(8, Fila("V", "PA", "A", "S")).marcado);
  // The tick needs exactly "S": lower case or a longer text does not count.
  for (const char* other : {"N", "", "s", "SS"}) {
    EXPECT_FALSE(CellLook::DeCelda(8, Fila("V", "PA", "A", other)).marcado) << other;
  }
  const CellLook modulo = CellLook::DeCelda(9, Fila("V", "PA", "A"));
  EXPECT_TRUE(modulo.texto.empty());
  EXPECT_EQ(modulo.imagen, CellLook::Imagen::kNinguna);
  FilaGrilla other = Fila("V", "PA", "A");
  // Puts X in place of the type letter that starts the text; the cell then has no nature picture.
  other[0] = "X" + other[0].substr(1);
  EXPECT_EQ(CellLook::DeCelda(0, other).imagen, CellLook::Imagen::kNinguna);
}

}  // namespace
}  // namespace quorix

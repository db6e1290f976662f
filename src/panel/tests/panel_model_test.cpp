/*
 * Checks the panel's model without a source or a window: how values compare, how rows are sorted
 * and how a row becomes grid texts. OrdenarDatos remembers its key and direction, so most sorting
 * checks here depend on the sorts made before them. Marks set with MarcarComparacion live in the
 * rows and survive just a sort by the mark column.
 */
#include "panel/logic/panel_model.h"

#include <gtest/gtest.h>

#include <string>

#include "data/value_compare.h"

namespace quorix {
namespace {

const Variant N = Variant::Null();

// Builds a row whose code and name are the same text, so that the order can be read from the
// names. The fields not set here keep their defaults.
TDato Dato(const std::string& nombre, Variant actual, std::string comp = "",
           std::string tipo = "V") {
  TDato d;
  d.TipIndi = std::move(tipo);
  d.CodIndi = nombre;
  d.NomIndi = nombre;
  d.ValActu = std::move(actual);
  d.IndComp = std::move(comp);
  return d;
}

// Joins the names in model order with commas, so one string comparison checks a whole sort; an
// empty model gives an empty text.
std::string Nombres(const PanelModel& m) {
  std::string out;
  for (const TDato& d : m.FArDatos()) out += (out.empty() ? "" : ",") + d.NomIndi;
  return out;
}

// Null sorts below negative numbers and below the empty text, and an unassigned Variant equals
// null. Integers and doubles compare by value, so 10 is above 9.5.
TEST(PanelModel, SortKeysCompareNullBelowNumbersAndTextsAsTexts) {
  struct Case {
    Variant a, b;
    int sign;
  } cases[] = {
      {N, N, 0},       {N, 0.0, -1},          {Variant(), N, 0}, {-5.0, N, 1},
      {2.0, 10.0, -1}, {Variant(10), 9.5, 1}, {"b", "a", 1},     {"PA", "PA", 0},
      {"", "A", -1},   {"10", 9.0, 1},        {N, "", -1},
  };
  for (const Case& c : cases) {
    const int r = CompareValues(c.a, c.b, false);
    // Reduces the result to -1, 0 or 1, because the size of a non-zero result carries no meaning.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << VarToStr(c.a) << " vs " << VarToStr(c.b);
  }
}

TEST(PanelModel, SortingTheSameKeyAgainFlipsTheDirection) {
  PanelModel m;
  for (const char* n : {"c", "a", "d", "b", "e"}) m.FArDatos().push_back(Dato(n, 1.0));
  m.OrdenarDatos(PanelModel::kNombre);
  EXPECT_EQ(Nombres(m), "a,b,c,d,e");
  EXPECT_EQ(m.FTipoOrden(), 'A');
  m.OrdenarDatos(PanelModel::kNombre);
  EXPECT_EQ(Nombres(m), "e,d,c,b,a");
  EXPECT_EQ(m.FTipoOrden(), 'D');
  m.OrdenarDatos(PanelModel::kNombre);
  EXPECT_EQ(Nombres(m), "a,b,c,d,e");
  m.OrdenarDatos(PanelModel::kValorActual);  // another key starts ascending
  EXPECT_EQ(m.FTipoOrden(), 'A');
  EXPECT_EQ(m.FOrden(), PanelModel::kValorActual);
}

TEST(PanelModel, SortsNumbersWithNullsFirst) {
  PanelModel m;
  // The expected order is null, null, -3, 2, 10. The two nulls are tied, so the checks ask for
  // null and not for a name.
  m.FArDatos() = {Dato("x", 10.0), Dato("y", N), Dato("z", -3.0), Dato("w", 2.0), Dato("v", N)};
  m.OrdenarDatos(PanelModel::kValorActual);
  ASSERT_EQ(m.FArDatos().size(), 5u);
  EXPECT_TRUE(m.FArDatos()[0].ValActu.IsNull());
  EXPECT_TRUE(m.FArDatos()[1].ValActu.IsNull());
  EXPECT_EQ(m.FArDatos()[2].NomIndi, "z");
  EXPECT_EQ(m.FArDatos()[3].NomIndi, "w");
  EXPECT_EQ(m.FArDatos()[4].NomIndi, "x");
}

TEST(PanelModel, AnEmptyModelKeepsItsSortState) {
  PanelModel m;
  m.OrdenarDatos(PanelModel::kNombre);
  // Sorting nothing stores neither key nor direction, so an empty load does not count as a first
  // sort that the next one would flip.
  EXPECT_EQ(m.FOrden(), 0);
  EXPECT_EQ(m.FTipoOrden(), 0);
}

TEST(PanelModel, HeaderColumnsMapToTheirKeys) {
  // Columns 0 to 5 map to the keys 1 to 6; the last four columns have keys of their own, compared
  // by constant.
  const int16_t expected[] = {1,
                              2,
                              3,
                              4,
                              5,
                              6,
                              PanelModel::kPorcentaje,
                              PanelModel::kEstatus,
                              PanelModel::kMarca,
                              PanelModel::kModulo};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(PanelModel::ClaveDeColumna(c), expected[c]) << c;
}

TEST(PanelModel, OwnValuesSortTheExtraColumns) {
  PanelModel m;
  TDato a = Dato("a", 150.0), b = Dato("b", 300.0), c = Dato("c", 5.0);
  a.ValAnte = 200.0;  // -25 %
  b.ValAnte = 100.0;  // +200 %
  c.ValAnte = 0.0;    // no percentage
  a.IniModi = "NM";
  b.IniModi = "AC";
  c.IniModi = "";
  m.FArDatos() = {a, b, c};
  m.OrdenarDatos(PanelModel::kPorcentaje);
  // Ascending: no percentage for "c" because its previous value is 0, then -25, then 200.
  EXPECT_EQ(Nombres(m), "c,a,b");
  m.OrdenarDatos(PanelModel::kModulo);
  EXPECT_EQ(Nombres(m), "c,b,a");

  // The index is the position in the current order, which is "c,b,a" after the sort by module.
  m.MarcarComparacion(2, true);  // "a"
  m.OrdenarDatos(PanelModel::kMarca);
  EXPECT_EQ(m.FArDatos()[2].NomIndi, "a");
  // A marked row sorts above unmarked ones, so it is last when ascending and first once the
  // direction flips.
  m.OrdenarDatos(PanelModel::kMarca);
  EXPECT_EQ(m.FArDatos()[0].NomIndi, "a");
  EXPECT_TRUE(m.HayMarcados()) << "sorting by the check keeps the checks";
  m.OrdenarDatos(PanelModel::kNombre);
  EXPECT_FALSE(m.HayMarcados()) << "any other sort clears them";
}

TEST(PanelModel, GridTextsOfARow) {
  TDato d = Dato("ABCDEFGHIJKLMNOPQRST", 150.0, "PD");
  d.NomIndi = "Horas extra";
  d.MetMini = 100.5;
  d.MetSati = N;
  d.ValAnte = 200.0;
  d.IndEsta = "A";
  d.IniModi = "NM";
  const FilaGrilla f = PanelModel::Fila(d, NumberFormat());
  // Column 0 is the type, the code cut to 15 characters and the name, with no separator. The null
  // goal gives an empty cell, and the unmarked row shows "N".
  const FilaGrilla expected = {
      "VABCDEFGHIJKLMNOHoras extra", "100.5", "", "200", "150", "PD", "-25", "A", "N", "NM"};
  EXPECT_EQ(f, expected);

  struct Case {
    Variant anterior, actual;
    const char* c3;
    const char* c4;
    const char* c6;
  } cases[] = {
      {0.0, 150.0, "0", "150", ""},
      {200.0, 0.0, "200", "0", ""},
      {N, 150.0, "", "150", ""},
      {3.0, N, "3", "", ""},
      {3.0, 4.0, "3", "4", "33.333"},
      {1234.567891, 2469.135782, "1,234.56789", "2,469.13578", "100"},
      {-50.0, 25.0, "-50", "25", "-150"},
  };
  for (const Case& c : cases) {
    d.ValAnte = c.anterior;
    d.ValActu = c.actual;
    const FilaGrilla r = PanelModel::Fila(d, NumberFormat());
    EXPECT_EQ(r[3], c.c3);
    EXPECT_EQ(r[4], c.c4);
    EXPECT_EQ(r[6], c.c6) << r[3] << " -> " << r[4];
  }
}

}  // namespace
}  // namespace quorix

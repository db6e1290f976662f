/*
 * Covers the number, text and settings helpers of TDtmGnLibre. Rounding, formatting and value
 * tests come first, followed by settings read from an ini file, month names, word splitting,
 * fitting text to a length and cutting the condition out of an SQL statement. The object is
 * normally built on a path with no ini file; only the settings test writes one, in a temporary
 * directory. SentenciaWhere is called without an object.
 */
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "data/gn_libre.h"
#include "platform/error.h"
#include "platform/tests/temp_dir.h"

namespace quorix {
namespace {

class GnLibreNumbers : public testing::Test {
 protected:
  FixedClock clock{EncodeDate(2024, 5, 10)};
  TDtmGnLibre gn{clock, "/nonexistent/quorix.ini"};
};

// The second argument is the power of ten to round at. 1250 / 100 = 12.5 gains a half and is cut
// to 13, giving 1300; -12.5 plus a half is -12, giving -1200.
TEST_F(GnLibreNumbers, RedondearFloatRoundsHalfUpAtAPowerOfTen) {
  EXPECT_EQ(gn.RedondearFloat(1234.5, 2), 1200);
  EXPECT_EQ(gn.RedondearFloat(1250, 2), 1300);
  EXPECT_EQ(gn.RedondearFloat(-1250, 2), -1200);  // negative values truncate toward zero
  EXPECT_EQ(gn.RedondearFloat(7.5, 0), 8);
  // The power of ten has single precision, so 0.01 is 0.0099999998.
  EXPECT_NEAR(static_cast<double>(gn.RedondearFloat(1234.5678, -2)), 1234.57, 1e-4);
  EXPECT_THROW(gn.RedondearFloat(1, -60), ConvertError);  // 10^-60 is 0 in single precision
  // 10^60 is beyond the range of single precision, so large exponents fail as well.
  EXPECT_THROW(gn.RedondearFloat(1, 60), ConvertError);
}

// The last argument picks the direction: 0 nearest, 1 up, 2 down. 7.3 holds 14.6 steps of 0.5, so
// the nearest is 15 steps, or 7.5. A value already on a step stays there even when rounding up. A
// step of 0 and any mode such as 3 are errors.
TEST_F(GnLibreNumbers, RedondearValorRoundsToAStep) {
  EXPECT_DOUBLE_EQ(gn.RedondearValor(7.3, 0.5, 0), 7.5);
  EXPECT_DOUBLE_EQ(gn.RedondearValor(7.2, 0.5, 0), 7.0);
  EXPECT_DOUBLE_EQ(gn.RedondearValor(7.1, 0.5, 1), 7.5);
  EXPECT_DOUBLE_EQ(gn.RedondearValor(7.4, 0.5, 2), 7.0);
  EXPECT_DOUBLE_EQ(gn.RedondearValor(7.0, 0.5, 1), 7.0);
  EXPECT_DOUBLE_EQ(gn.RedondearValor(-7.3, 0.5, 1), -7.3);  // a negative fraction is kept
  EXPECT_DOUBLE_EQ(gn.RedondearValor(1234, 100, 1), 1300);
  EXPECT_THROW(gn.RedondearValor(1, 0, 0), ConvertError);
  EXPECT_THROW(gn.RedondearValor(1, 0.5, 3), Error);
}

TEST_F(GnLibreNumbers, RedondearVenezRoundsCentsOnTheThirdDecimal) {
  EXPECT_NEAR(static_cast<double>(gn.RedondearVenez(1.996L)), 2.0, 1e-12);
  EXPECT_NEAR(static_cast<double>(gn.RedondearVenez(1.234L)), 1.23, 1e-12);
  EXPECT_NEAR(static_cast<double>(gn.RedondearVenez(2.5L)), 2.5, 1e-12);
  EXPECT_NEAR(static_cast<double>(gn.RedondearVenez(10.127L)), 10.13, 1e-12);
  EXPECT_THROW(gn.RedondearVenez(std::numeric_limits<long double>::infinity()), ConvertError);
}

TEST_F(GnLibreNumbers, FormattingHelpers) {
  // The number is formatted and the text read back as a number. Thousands separators are accepted
  // on the way back, but literal text such as 'kg' makes the conversion fail.
  EXPECT_EQ(gn.FormatearFloat("0.00", 2.675L), 2.68L);
  EXPECT_EQ(gn.FormatearFloat("#,##0.0", 1234.567L), 1234.6L);
  EXPECT_THROW(gn.FormatearFloat("0.00 'kg'", 1), ConvertError);
  // The default replaces a value that is not a number, and is itself formatted: 1.25 becomes
  // "1.3".
  EXPECT_EQ(gn.FormatFloatDef("0.0", Variant("abc"), 1.25L), "1.3");
  EXPECT_EQ(gn.FormatFloatDef("0.0", Variant::Null(), 0), "0.0");
  EXPECT_EQ(gn.FormatFloatDef("0.0", Variant("2"), 0), "2.0");
  EXPECT_EQ(gn.FStFormatearFlotante(1.5L), "1.5");
  EXPECT_EQ(gn.FStFormatearFlotante(0.1 + 0.2), "0.3");
  EXPECT_EQ(gn.FStFormatearFlotante(1e20L), "1E20");
}

TEST_F(GnLibreNumbers, FormatearNumeroJoinsWholeSeparatorAndDecimals) {
  EXPECT_EQ(gn.FormatearNumero(1234.5678L, ",", 2), "1234,57");
  EXPECT_EQ(gn.FormatearNumero(0.05L, ".", 2), "0.05");
  EXPECT_EQ(gn.FormatearNumero(5, ",", 2), "5,0");  // a zero fraction is a lone "0"
  EXPECT_EQ(gn.FormatearNumero(-0.5L, ",", 2), "-0,50");
  // With no separator the digits simply run together: 12 and 346.
  EXPECT_EQ(gn.FormatearNumero(12.3456L, "", 3), "12346");
  EXPECT_EQ(gn.FormatearNumero(9.999L, ".", 2), "10.0");  // rounding carries into the whole part
  EXPECT_THROW(gn.FormatearNumero(std::nanl(""), ".", 2), ConvertError);
}

// An unassigned Variant passes both tests, whereas Null fails both. The number 45000 is also a
// date because dates are day counts, and a text must name a real calendar day, so 30 February
// fails.
TEST_F(GnLibreNumbers, NumberAndDateTests) {
  const Variant arr = VarArrayOf({1, 2});
  struct Case {
    Variant v;
    bool numero, fecha;
  } const cases[] = {
      {Variant("12.5"), true, false},        {Variant("abc"), false, false},
      {Variant::Null(), false, false},       {Variant(), true, true},
      {Variant(45000), true, true},          {Variant("2024-01-31"), false, true},
      {Variant("2024-02-30"), false, false}, {arr, false, false},
      {Variant(true), true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gn.EsNumero(c.v), c.numero) << VarToStr(c.v);
    EXPECT_EQ(gn.EsFecha(c.v), c.fecha) << VarToStr(c.v);
  }
}

// The result runs from the larger start to the smaller end. Ranges that do not meet give two
// nulls, but a null bound is an error.
TEST_F(GnLibreNumbers, IntersecRangNumGivesTheCommonPart) {
  EXPECT_EQ(gn.IntersecRangNum(1, 5, 3, 8), VarArrayOf({3, 5}));
  EXPECT_EQ(gn.IntersecRangNum(2.5, 9, 1, 4), VarArrayOf({2.5, 4}));
  EXPECT_EQ(gn.IntersecRangNum(1, 2, 3, 4), VarArrayOf({Variant::Null(), Variant::Null()}));
  EXPECT_THROW(gn.IntersecRangNum(1, 5, Variant::Null(), 3), VariantError);
}

TEST_F(GnLibreNumbers, SettingsFileGivesTheVersionAndTheServerDateFormat) {
  testing_support::TempDir dir;
  const auto ini = dir / "quorix.ini";
  // The file does not exist yet, so this object shows the defaults: version 65, and an error when
  // the server date format is needed.
  const TDtmGnLibre missing(clock, ini);
  EXPECT_EQ(missing.VersionMSSQL(), 65);
  try {
    missing.FechaServidor(EncodeDate(2024, 1, 2));
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "No se ha configurado un formato para fecha de servidor");
  }
  // The temporary stream is closed at the end of this statement, so the text is on disk before gn2
  // is built.
  std::ofstream(ini) << "[VERSION]\nMSSQL=80\n[FormatoFechaServidor]\nFormato=yyyymmdd hh:nn\n";
  const TDtmGnLibre gn2(clock, ini);
  EXPECT_EQ(gn2.VersionMSSQL(), 80);
  EXPECT_EQ(gn2.FechaServidor(EncodeDateTime(2024, 1, 2, 7, 5, 0, 0)), "20240102 07:05");
  EXPECT_EQ(gn2.FormatearFecha(EncodeDate(2024, 1, 2), "DD 'DE' MMMM"), "02 de enero");
}

// C gives the full name and the other letters tried give three letters; months outside 1 to 12
// give an empty text.
TEST_F(GnLibreNumbers, MonthNamesInSpanishCapitals) {
  EXPECT_EQ(gn.NombreMes(1, 'C'), "ENERO");
  EXPECT_EQ(gn.NombreMes(9, 'C'), "SEPTIEMBRE");
  EXPECT_EQ(gn.NombreMes(9, 'X'), "SEP");
  EXPECT_EQ(gn.NombreMes(12, 'c'), "DIC");
  EXPECT_EQ(gn.NombreMes(13, 'C'), "");
  EXPECT_EQ(gn.NombreMes(0, 'A'), "");
}

TEST_F(GnLibreNumbers, SepararPalabrasSplitsAtBlanks) {
  EXPECT_EQ(gn.SepararPalabras("  Juan   Pérez  Gómez "),
            (std::vector<std::string>{"Juan", "Pérez", "Gómez"}));
  EXPECT_TRUE(gn.SepararPalabras("   ").empty());
}

TEST_F(GnLibreNumbers, CorregirLongitudFitsCharactersNotBytes) {
  EXPECT_EQ(gn.CorregirLongitud(3, "Muñoz", 'D', " ", 'I'), "Muñ");
  EXPECT_EQ(gn.CorregirLongitud(3, "Muñoz", 'I', " ", 'I'), "ñoz");
  EXPECT_EQ(gn.CorregirLongitud(7, "Peña", 'D', "*", 'D'), "***Peña");
  EXPECT_EQ(gn.CorregirLongitud(7, "Peña", 'D', "·", 'I'), "Peña···");
  EXPECT_EQ(gn.CorregirLongitud(4, "Peña", 'X', "", 'X'), "Peña");
  EXPECT_EQ(gn.CorregirLongitud(-1, "ab", 'D', " ", 'D'), "");
  EXPECT_THROW(gn.CorregirLongitud(2, "abc", 'X', " ", 'D'), Error);
  EXPECT_THROW(gn.CorregirLongitud(5, "ab", 'D', "ab", 'D'), Error);
  EXPECT_THROW(gn.CorregirLongitud(5, "ab", 'D', " ", 'Z'), Error);
}

// The cut is made at ORDER BY if there is one, which keeps a GROUP BY before it; otherwise it is
// made at GROUP BY. An ORDER BY that comes before the WHERE, as in the subquery case, gives an
// empty result. Letter case is ignored in the search but kept in the result.
TEST(GnLibreTexts, SentenciaWhereCutsTheCondition) {
  struct Case {
    const char* statement;
    const char* where;
  } const cases[] = {
      {"SELECT * FROM T WHERE A = 1 ORDER BY B", "WHERE A = 1"},
      {"select * from t where a=1 group by b", "where a=1"},
      {"SELECT X FROM T WHERE A IN (1) GROUP BY X ORDER BY X", "WHERE A IN (1) GROUP BY X"},
      {"SELECT * FROM T WHERE A=1", "WHERE A=1"},
      {"SELECT * FROM T WHERE A=1\n", "WHERE A=1"},
      {"SELECT * FROM T WHERE NOMBRE='PEÑA'\nORDER BY 1", "WHERE NOMBRE='PEÑA'"},
      {"SELECT * FROM T ORDER BY B", ""},
      {"SELECT * FROM (SELECT 1 ORDER BY 1) WHERE X=1", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TDtmGnLibre::SentenciaWhere(c.statement), c.where) << c.statement;
}

}  // namespace
}  // namespace quorix

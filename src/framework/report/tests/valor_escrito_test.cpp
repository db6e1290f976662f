// ValorEscrito: Spanish words of amounts across the whole range, as a table.

#include <gtest/gtest.h>

#include <limits>

#include "framework/report/valor_escrito.h"
#include "platform/error.h"

namespace quorix {
namespace {

// Compares the words ValorEscrito gives for a table of amounts with the exact text expected, then
// checks that values it cannot write raise Error. Each row of the table is a Case and runs as a
// test of its own, so one wrong wording does not hide the others.
struct Case {
  long double value;
  const char* words;
};

class ValorEscritoTable : public ::testing::TestWithParam<Case> {};

TEST_P(ValorEscritoTable, WritesTheWords) {
  // The left side is a std::string, so the texts are compared by content and not by pointer. The
  // cast to double affects only the failure message.
  EXPECT_EQ(ValorEscrito(GetParam().value), GetParam().words)
      << static_cast<double>(GetParam().value);
}

// The rows sit where the wording changes, such as 15 to 16, 30 to 31 and 100 to 101, and where
// rounding does: 1.999 is 199.9 cents, rounds to 200 and reads "dos con 00/100". -0.25 keeps its
// sign as "menos cero", but -0.004 rounds to no cents and loses it.
INSTANTIATE_TEST_SUITE_P(
    Amounts, ValorEscritoTable,
    ::testing::Values(
        Case{0, "cero con 00/100"}, Case{1, "uno con 00/100"}, Case{9, "nueve con 00/100"},
        Case{10, "diez con 00/100"}, Case{15, "quince con 00/100"},
        Case{16, "dieciséis con 00/100"}, Case{20, "veinte con 00/100"},
        Case{21, "veintiuno con 00/100"}, Case{22, "veintidós con 00/100"},
        Case{23, "veintitrés con 00/100"}, Case{30, "treinta con 00/100"},
        Case{31, "treinta y uno con 00/100"}, Case{99, "noventa y nueve con 00/100"},
        Case{100, "cien con 00/100"}, Case{101, "ciento uno con 00/100"},
        Case{110, "ciento diez con 00/100"}, Case{121, "ciento veintiuno con 00/100"},
        Case{200, "doscientos con 00/100"}, Case{500, "quinientos con 00/100"},
        Case{777, "setecientos setenta y siete con 00/100"},
        Case{999, "novecientos noventa y nueve con 00/100"}, Case{1000, "mil con 00/100"},
        Case{1001, "mil uno con 00/100"}, Case{1100, "mil cien con 00/100"},
        Case{2000, "dos mil con 00/100"}, Case{21000, "veintiún mil con 00/100"},
        Case{21021, "veintiún mil veintiuno con 00/100"},
        Case{31000, "treinta y un mil con 00/100"}, Case{100000, "cien mil con 00/100"},
        Case{101000, "ciento un mil con 00/100"},
        Case{999999, "novecientos noventa y nueve mil novecientos noventa y nueve con 00/100"},
        Case{1000000, "un millón con 00/100"}, Case{1000001, "un millón uno con 00/100"},
        Case{2000000, "dos millones con 00/100"}, Case{21000000, "veintiún millones con 00/100"},
        Case{100000000, "cien millones con 00/100"}, Case{1000000000, "mil millones con 00/100"},
        Case{1001000000, "mil un millones con 00/100"},
        Case{21000000000, "veintiún mil millones con 00/100"},
        Case{1234567.89L,
             "un millón doscientos treinta y cuatro mil quinientos sesenta y siete con 89/100"},
        Case{
            999999999999.99L,
            "novecientos noventa y nueve mil novecientos noventa y nueve millones novecientos noventa y "
            "nueve mil novecientos noventa y nueve con 99/100"},
        Case{0.5L, "cero con 50/100"}, Case{0.005L, "cero con 01/100"},
        Case{12.345L, "doce con 35/100"}, Case{1.999L, "dos con 00/100"},
        Case{-1234.5L, "menos mil doscientos treinta y cuatro con 50/100"},
        Case{-0.25L, "menos cero con 25/100"}, Case{-0.004L, "cero con 00/100"},
        Case{
            -999999999999.99L,
            "menos novecientos noventa y nueve mil novecientos noventa y nueve millones novecientos noventa y "
            "nueve mil novecientos noventa y nueve con 99/100"}));

TEST(ValorEscrito, RefusesValuesItCannotWrite) {
  EXPECT_THROW(ValorEscrito(1000000000000.0L), Error);
  // Below 1000000000000 and still refused: the value is rounded to cents first, which carries it
  // to 100000000000000 cents, past the limit.
  EXPECT_THROW(ValorEscrito(999999999999.995L), Error);
  // The limit applies to the magnitude, so large negative values are refused as well.
  EXPECT_THROW(ValorEscrito(-1e15L), Error);
  // Every ordering comparison with NaN is false, so a range check alone would let it through.
  EXPECT_THROW(ValorEscrito(std::numeric_limits<long double>::quiet_NaN()), Error);
  EXPECT_THROW(ValorEscrito(std::numeric_limits<long double>::infinity()), Error);
}

}  // namespace
}  // namespace quorix

/*
 * Checks number and date masks, mostly through tables of a mask and the text it must give. Each
 * table row becomes its own test, run by the TEST_P body of its fixture. The plain tests cover
 * what the tables leave out: fixed decimals, other separators, Spanish names and input out of
 * range.
 */
#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/format_date.h"
#include "platform/format_float.h"

namespace quorix {
namespace {

struct FloatCase {
  const char* mask;
  long double value;
  const char* text;
  // GoogleTest finds this friend by argument-dependent lookup and names a failing row by its mask
  // and text instead of dumping its bytes.
  friend void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << '"' << c.mask << "\" => \"" << c.text << '"';
  }
};

class FormatFloatTest : public testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTest, WritesTheMask) {
  const FloatCase& c = GetParam();
  EXPECT_EQ(FormatFloat(c.mask, c.value), c.text) << c.mask << " " << static_cast<double>(c.value);
}

// Digits fill the placeholders from the right and literals stay where they stand, so 1234 under
// 00-00 gives 12-34. Rounding comes before grouping: 999.6 becomes 1000 and only then gets its
// separator. At 1e20 the mask gives way to exponent form.
INSTANTIATE_TEST_SUITE_P(
    Masks, FormatFloatTest,
    testing::Values(
        FloatCase{"0.00", 2.675L, "2.68"},  // rounds on the decimal digits, not the binary value
        FloatCase{"0.00", 0.1 + 0.2, "0.30"}, FloatCase{"0.00", -1.005, "-1.01"},
        FloatCase{"#.##", 0.5, ".5"}, FloatCase{"0.##", 5, "5"}, FloatCase{"0.0#", 1.25, "1.25"},
        FloatCase{"0.0#", 1.2, "1.2"}, FloatCase{"#,##0.00", 1234567.891, "1,234,567.89"},
        FloatCase{"#,##0", 999.6, "1,000"}, FloatCase{"000", 7, "007"},
        FloatCase{"0", 123456, "123456"},  // digits beyond the placeholders are kept
        FloatCase{"#", 0, ""}, FloatCase{".00", 12.5, "12.50"}, FloatCase{"00-00", 1234, "12-34"},
        FloatCase{"'$'#,##0.00", -1234.5, "-$1,234.50"}, FloatCase{"0.00 \"kg\"", 3, "3.00 kg"},
        FloatCase{"0.00;(0.00)", -2.5, "(2.50)"}, FloatCase{"0.00;(0.00);'cero'", 0, "cero"},
        FloatCase{"0.00;;'cero'", -0.001, "cero"},  // rounds to zero: the zero section, no sign
        FloatCase{"0.00;", -3, "-3.00"},            // empty negative section uses the first
        FloatCase{"0", -0.4, "0"}, FloatCase{"", 1.5, "1.5"}, FloatCase{"0.00", 1e20, "1E20"}));

TEST(FormatFloat, FixedTextRoundsHalfAwayFromZero) {
  EXPECT_EQ(FormatFixed(2.5, 0), "3");
  EXPECT_EQ(FormatFixed(-2.5, 0), "-3");
  EXPECT_EQ(FormatFixed(0.004, 2), "0.00");
  // A value that rounds to zero loses its sign.
  EXPECT_EQ(FormatFixed(-0.004, 2), "0.00");
  EXPECT_EQ(FormatFixed(9.9999, 3), "10.000");
  // A negative number of decimals counts as zero; it does not round to tens, which would give 120.
  EXPECT_EQ(FormatFixed(123.456, -1), "123");
  EXPECT_THROW(FormatFixed(std::numeric_limits<double>::infinity(), 2), ConvertError);
}

TEST(FormatFloat, UsesTheSeparatorsOfTheSettings) {
  FormatSettings es;
  es.decimal_separator = ',';
  es.thousand_separator = '.';
  // The mask keeps "," and "." in their fixed roles; the settings change only the characters
  // written.
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, es), "1.234,50");
}

struct DateCase {
  const char* mask;
  const char* text;
  friend void PrintTo(const DateCase& c, std::ostream* os) {
    *os << '"' << c.mask << "\" => \"" << c.text << '"';
  }
};

class FormatDateTest : public testing::TestWithParam<DateCase> {};

TEST_P(FormatDateTest, WritesTheMask) {
  // Monday 5 February 2024, 14:07:09.045
  const TDateTime d = EncodeDateTime(2024, 2, 5, 14, 7, 9, 45);
  EXPECT_EQ(FormatDateTime(GetParam().mask, d), GetParam().text) << GetParam().mask;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Masks, FormatDateTest, testing::Values(
    DateCase{"d/m/yy", "5/2/24"},
    DateCase{"dd/mm/yyyy", "05/02/2024"},
    DateCase{"DD/MM/YYYY", "05/02/2024"},
    DateCase{"ddd dddd", "lun lunes"},
    DateCase{"mmm mmmm", "feb febrero"},
    DateCase{"yyyymmdd", "20240205"},
    DateCase{"hh:mm:ss", "14:07:09"},  // m after h is minutes
    DateCase{"h:n:s.zzz", "14:7:9.045"},
    DateCase{"hh:nn am/pm", "02:07 pm"},
    DateCase{"h AM/PM", "2 PM"},
    DateCase{"h a/p", "2 p"},
    DateCase{"'Fecha:' dd \"de\" mmmm", "Fecha: 05 de febrero"},
    DateCase{"ddddd", "05/02/2024"},
    DateCase{"dddddd", "lunes, 5 de febrero de 2024"},
    DateCase{"c", "05/02/2024 14:07:09"},
    DateCase{"t|tt", "14:07|14:07:09"}));
// clang-format on

TEST(FormatDate, SpanishNamesAndSeparators) {
  EXPECT_EQ(FormatDateTime("dddd", EncodeDate(2024, 1, 3)), "miércoles");
  EXPECT_EQ(FormatDateTime("ddd", EncodeDate(2024, 1, 6)), "sáb");
  // At midnight "c" leaves the time out.
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 1, 6)), "06/01/2024");
  // Hour 0 is written as 12 on the twelve-hour clock.
  EXPECT_EQ(FormatDateTime("hh am/pm", EncodeDateTime(2024, 1, 6, 0, 30, 0, 0)), "12 am");
  FormatSettings fs;
  fs.date_separator = '-';
  // The slash in a mask stands for the date separator of the settings, not for itself.
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", EncodeDate(2024, 1, 6), fs), "06-01-2024");
  // A month outside 1 to 12 gives empty text instead of an error.
  EXPECT_EQ(LongMonthName(13), "");
  // A billion days is about 2.7 million years, beyond the calendar.
  EXPECT_THROW(FormatDateTime("dd", TDateTime(1e9)), InvalidDateError);
}

}  // namespace
}  // namespace quorix

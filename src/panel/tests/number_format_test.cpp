/*
 * Pins the text that number formatting gives for a value and a largest number of decimals, first
 * with the default separators and then with swapped ones.
 */
#include "panel/logic/number_format.h"

#include <gtest/gtest.h>

namespace quorix {
namespace {

// Halves round away from zero, so 2.5 gives "3" and -2.5 gives "-3". Trailing zeros are dropped, a
// negative that rounds to zero loses its sign, and a carry can open a new group, as 999.5 shows.
TEST(NumberFormat, GroupsThousandsAndKeepsUpToTheDecimalsAsked) {
  const NumberFormat f;
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0, 5, "0"},
      {-25, 3, "-25"},
      {1234567.891, 5, "1,234,567.891"},
      {1234.5, 5, "1,234.5"},
      {999.5, 0, "1,000"},
      {100000, 5, "100,000"},
      {0.000004, 5, "0"},
      {-0.000004, 5, "0"},
      {0.000005, 5, "0.00001"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.125, 2, "0.13"},
      {33.33333333, 3, "33.333"},
      {-66.6666666, 3, "-66.667"},
      {999999.999999, 5, "1,000,000"},
      {0.1 + 0.2, 5, "0.3"},
      {1e17, 5, "100,000,000,000,000,000"},
      {1e20, 5, "1E20"},  // beyond 1E18 the plain number text
      {-1234.000001, 5, "-1,234"},
  };
  for (const Case& c : cases) EXPECT_EQ(f.Format(c.value, c.decimals), c.text) << c.value;
}

TEST(NumberFormat, UsesTheGivenSeparators) {
  FormatSettings s;
  s.thousand_separator = '.';
  s.decimal_separator = ',';
  const NumberFormat f(s);
  EXPECT_EQ(f.Format(1234567.25, 5), "1.234.567,25");
  EXPECT_EQ(f.Format(-0.5, 3), "-0,5");
}

}  // namespace
}  // namespace quorix

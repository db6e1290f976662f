/*
 * Checks how a Variant converts between kinds, how copied arrays stay independent, and how values
 * survive copies and moves. Conversions that cannot be done raise VariantError, while the plain
 * integer parsers raise ConvertError. The last test runs a table of values through one chain of
 * copy, move and assignment, comparing with the original along the way.
 */
#include "platform/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/error.h"

namespace quorix {
namespace {

TEST(Variant, EmptyConvertsToZeroesAndNullRefuses) {
  const Variant empty;
  EXPECT_EQ(empty.AsInteger(), 0);
  EXPECT_EQ(empty.AsString(), "");
  EXPECT_FALSE(empty.AsBoolean());
  EXPECT_THROW(Variant::Null().AsInteger(), VariantError);
  EXPECT_THROW(Variant::Null().AsString(), VariantError);
  // VarToStr tests for null before converting, so it accepts what AsString refuses.
  EXPECT_EQ(VarToStr(Variant::Null()), "");
}

TEST(Variant, NumberTextsConvertBothWays) {
  EXPECT_EQ(Variant("42").AsInteger(), 42);
  EXPECT_EQ(Variant(" 2.5 ").AsDouble(), 2.5);
  EXPECT_EQ(Variant(2.5).AsString(), "2.5");
  // Exponent 20 is beyond the 15 digits given to a Double, so the text turns scientific.
  EXPECT_EQ(Variant(1e20).AsString(), "1E20");
  EXPECT_EQ(FloatToStr(1200), "1200");
  // Fixed notation needs an exponent below the digit count of 15: 14 still qualifies, the 15 of
  // the next value does not.
  EXPECT_EQ(FloatToStr(-1.25e14L), "-125000000000000");
  EXPECT_EQ(FloatToStr(1e15L), "1E15");
  // An exponent of -5 is the last one printed in fixed notation; -6 below goes scientific.
  EXPECT_EQ(FloatToStr(0.00001L), "0.00001");
  EXPECT_EQ(FloatToStr(1.5e-6L), "1.5E-6");
  EXPECT_EQ(FloatToStr(0.1), "0.1");
  EXPECT_EQ(Variant(0.1).AsString(), "0.1");
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_EQ(Variant(true).AsString(), "True");
  // The text is no integer, so it is read as 3.5 and rounded to the even neighbour 4; 2.5 goes
  // down to 2 by the same rule.
  EXPECT_EQ(Variant("3.5").AsInteger(), 4);  // rounds, ties to even
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);
  EXPECT_THROW(Variant("abc").AsDouble(), VariantError);
  EXPECT_THROW(Variant("inf").AsDouble(), VariantError);
  EXPECT_THROW(Variant(70000).AsSmallInt(), VariantError);
  EXPECT_THROW(Variant(1e300).AsInteger(), VariantError);
}

TEST(Variant, IntegerTextsAcceptHexadecimalDigitsOnly) {
  EXPECT_EQ(StrToInt(" $FF "), 255);
  EXPECT_EQ(StrToInt64("-42"), -42);
  // After "$" only hexadecimal digits may follow, so a sign or a blank there is refused.
  EXPECT_THROW(StrToInt("$-5"), ConvertError);
  EXPECT_THROW(StrToInt("$ F"), ConvertError);
  // The value fits 64 bits, so parsing succeeds and the 32-bit range test is what throws.
  EXPECT_THROW(StrToInt("99999999999"), ConvertError);
  EXPECT_EQ(FormatIso(ParseDateTime("2024-02-29 08:05:07.5")), "2024-02-29T08:05:07.500");
}

TEST(Variant, DatesConvertFromIsoAndDayNumbers) {
  EXPECT_EQ(Variant("2024-02-29").AsDateTime(), EncodeDate(2024, 2, 29));
  EXPECT_EQ(Variant(45351.0).AsDateTime().Value(), 45351.0);
  EXPECT_EQ(Variant(EncodeDate(2024, 2, 29)).AsString(), "2024-02-29");
  // 2023 is not a leap year, so the text has the right form but names no day.
  EXPECT_THROW(Variant("2023-02-29").AsDateTime(), VariantError);
  EXPECT_THROW(Variant("yesterday").AsDateTime(), VariantError);
}

TEST(Variant, ArraysKeepBoundsAndCopyByValue) {
  VariantArray a(1, 3);
  a[1] = 10;
  a[3] = "x";
  Variant v = a;
  Variant copy = v;
  // Writing through the copy first separates its items from those shared with v, so v keeps 10.
  copy.AsArray()[1] = 11;
  EXPECT_EQ(v.AsArray()[1].AsInteger(), 10);
  EXPECT_EQ(copy.AsArray()[1].AsInteger(), 11);
  EXPECT_EQ(v.AsArray().LowBound(), 1);
  EXPECT_EQ(v.AsArray().HighBound(), 3);
  EXPECT_THROW(v.AsArray()[0], VariantError);
  EXPECT_THROW(v.AsInteger(), VariantError);
  EXPECT_EQ(VarArrayOf({1, "a"}).AsArray().Count(), 2);
}

// Every kind of value, texts on both sides of the length held in place, survives copies, moves
// and assignments unchanged, and a moved-from variant is empty.
TEST(Variant, EveryKindKeepsItsValueThroughCopiesAndMoves) {
  const std::string fourteen(14, 'a'), fifteen(15, 'b'), utf = "Año ñandú über größe";
  const long double third = 1.0L / 3;
  const Variant values[] = {Variant(),
                            Variant::Null(),
                            Variant(true),
                            Variant(int16_t(-7)),
                            Variant(-70000),
                            Variant(1LL << 40),
                            Variant(-0.5),
                            Variant(third),
                            Variant(""),
                            Variant(fourteen),
                            Variant(fifteen),
                            Variant(utf),
                            Variant(std::string("a\0b", 3)),
                            Variant(EncodeDate(2024, 2, 29)),
                            Variant(Blob{{0, 1, 255}}),
                            VarArrayOf({1, fifteen, VarArrayOf({"x"})})};
  for (const Variant& v : values) {
    // AsString throws for null and for arrays, so the trace shows only their type name.
    SCOPED_TRACE(Variant::TypeName(v.Type()) + std::string(" ") +
                 (v.IsArray() || v.IsNull() ? "" : v.AsString()));
    Variant copy = v;
    EXPECT_EQ(copy, v);
    Variant moved = std::move(copy);
    EXPECT_EQ(moved, v);
    EXPECT_TRUE(copy.IsEmpty());  // what is left of a moved variant
    Variant assigned = 5;
    assigned = moved;
    EXPECT_EQ(assigned, v);
    const Variant& same = assigned;
    assigned = same;  // assigning a variant to itself keeps the value
    EXPECT_EQ(assigned, v);
    // Gives the target a text of its own, so the move below has to replace a held value.
    assigned = Variant(fifteen);
    assigned = std::move(moved);
    EXPECT_EQ(assigned, v);
    if (auto text = v.IfText()) {
      EXPECT_EQ(*text, v.AsString());
    }
  }
  EXPECT_EQ(Variant(fifteen).AsText(), fifteen);
  EXPECT_EQ(Variant(std::string("a\0b", 3)).AsString().size(), 3u);
  EXPECT_EQ(Variant(third).AsExtended(), third);
  EXPECT_EQ(Variant(third).AsString(), FloatToStr(third, 18));
  EXPECT_FALSE(Variant(1).IfText());
  EXPECT_FALSE(Variant(1) == Variant(int16_t(1)));  // same value, another type
  EXPECT_FALSE(Variant(fourteen) == Variant(fifteen));
  // NaN equals nothing, not even itself, so it could not pass the comparisons made on the table
  // above.
  EXPECT_FALSE(Variant(std::nan("")) == Variant(std::nan("")));
  EXPECT_EQ(sizeof(Variant), 16u);  // what every field of every row costs
}

}  // namespace
}  // namespace quorix

#include "platform/variant.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(VarToStr(Variant::Null()), "");
}

TEST(Variant, NumberTextsConvertBothWays) {
  EXPECT_EQ(Variant("42").AsInteger(), 42);
  EXPECT_EQ(Variant(" 2.5 ").AsDouble(), 2.5);
  EXPECT_EQ(Variant(2.5).AsString(), "2.5");
  EXPECT_EQ(Variant(1e20).AsString(), "1E20");
  EXPECT_EQ(FloatToStr(1200), "1200");
  EXPECT_EQ(FloatToStr(-1.25e14L), "-125000000000000");
  EXPECT_EQ(FloatToStr(1e15L), "1E15");
  EXPECT_EQ(FloatToStr(0.00001L), "0.00001");
  EXPECT_EQ(FloatToStr(1.5e-6L), "1.5E-6");
  EXPECT_EQ(FloatToStr(0.1), "0.1");
  EXPECT_EQ(Variant(0.1).AsString(), "0.1");
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_EQ(Variant(true).AsString(), "True");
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
  EXPECT_THROW(StrToInt("$-5"), ConvertError);
  EXPECT_THROW(StrToInt("$ F"), ConvertError);
  EXPECT_THROW(StrToInt("99999999999"), ConvertError);
  EXPECT_EQ(FormatIso(ParseDateTime("2024-02-29 08:05:07.5")), "2024-02-29T08:05:07.500");
}

TEST(Variant, DatesConvertFromIsoAndDayNumbers) {
  EXPECT_EQ(Variant("2024-02-29").AsDateTime(), EncodeDate(2024, 2, 29));
  EXPECT_EQ(Variant(45351.0).AsDateTime().Value(), 45351.0);
  EXPECT_EQ(Variant(EncodeDate(2024, 2, 29)).AsString(), "2024-02-29");
  EXPECT_THROW(Variant("2023-02-29").AsDateTime(), VariantError);
  EXPECT_THROW(Variant("yesterday").AsDateTime(), VariantError);
}

TEST(Variant, ArraysKeepBoundsAndCopyByValue) {
  VariantArray a(1, 3);
  a[1] = 10;
  a[3] = "x";
  Variant v = a;
  Variant copy = v;
  copy.AsArray()[1] = 11;
  EXPECT_EQ(v.AsArray()[1].AsInteger(), 10);
  EXPECT_EQ(copy.AsArray()[1].AsInteger(), 11);
  EXPECT_EQ(v.AsArray().LowBound(), 1);
  EXPECT_EQ(v.AsArray().HighBound(), 3);
  EXPECT_THROW(v.AsArray()[0], VariantError);
  EXPECT_THROW(v.AsInteger(), VariantError);
  EXPECT_EQ(VarArrayOf({1, "a"}).AsArray().Count(), 2);
}

}  // namespace
}  // namespace quorix

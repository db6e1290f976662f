/*
 * Pins down the calendar arithmetic behind TDateTime: a day count with the time of day as its
 * fraction. Encoding is checked against known day numbers, decoding against the parts that were
 * encoded, and ISO text in both directions. Parts that name no real date or time must throw
 * instead of rolling over to a neighbour.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace quorix {
namespace {

TEST(DateTime, DayNumbersCountFromTheEndOf1899) {
  EXPECT_EQ(EncodeDate(1899, 12, 30).Value(), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1).Value(), 2);
  EXPECT_EQ(EncodeDate(2024, 1, 1).Value(), 45292);
  EXPECT_EQ(EncodeDate(1, 1, 1).Value(), -693593);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 2);  // a Monday
}

TEST(DateTime, DecodeRoundTripsAndKeepsTheTimeOfNegativeDays) {
  const TDateTime d = EncodeDateTime(2023, 7, 14, 10, 30, 15, 250);
  const DateParts p = DecodeDate(d);
  const TimeParts t = DecodeTime(d);
  EXPECT_EQ(p.year, 2023);
  EXPECT_EQ(p.month, 7);
  EXPECT_EQ(p.day, 14);
  EXPECT_EQ(t.hour, 10);
  EXPECT_EQ(t.minute, 30);
  EXPECT_EQ(t.second, 15);
  EXPECT_EQ(t.millisecond, 250);
  EXPECT_EQ(d.Value(), EncodeDate(2023, 7, 14).Value() + EncodeTime(10, 30, 15, 250).Value());
  // The quarter day is added away from zero: day -1 at 06:00 is -1.25, not -0.75.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0).Value(), -1.25);
  const TDateTime before = TDateTime(-1.25);  // 29 December 1899, 06:00
  EXPECT_EQ(DecodeDate(before).day, 29);
  EXPECT_EQ(DecodeTime(before).hour, 6);
}

TEST(DateTime, InvalidPartsAreRefused) {
  EXPECT_THROW(EncodeDate(2023, 2, 29), InvalidDateError);
  // 2100 divides by 100 but not by 400, so it is no leap year.
  EXPECT_THROW(EncodeDate(2100, 2, 29), InvalidDateError);
  EXPECT_THROW(EncodeDate(2024, 1, 0), InvalidDateError);
  EXPECT_THROW(EncodeDate(2024, 13, 1), InvalidDateError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), InvalidDateError);
  EXPECT_THROW(EncodeDateTime(2023, 2, 29, 0, 0, 0, 0), InvalidDateError);
  EXPECT_THROW(EncodeDateTime(2024, 1, 1, 0, 60, 0, 0), InvalidDateError);
  EXPECT_THROW(EncodeDateTime(2024, 1, 1, 0, 0, 0, 1000), InvalidDateError);
  EXPECT_THROW(DecodeDate(TDateTime(1e12)), InvalidDateError);
  EXPECT_THROW(DecodeDate(TDateTime(std::numeric_limits<double>::quiet_NaN())), InvalidDateError);
}

TEST(DateTime, IsoTextRoundTrips) {
  EXPECT_EQ(FormatIso(EncodeDate(2024, 2, 29)), "2024-02-29");
  EXPECT_EQ(FormatIso(EncodeDateTime(2024, 2, 29, 8, 5, 0, 0)), "2024-02-29T08:05:00");
  EXPECT_EQ(ParseDateTime("2024-02-29T08:05"), EncodeDateTime(2024, 2, 29, 8, 5, 0, 0));
  // With slashes the day comes first.
  EXPECT_EQ(ParseDateTime("29/02/2024 08:05:07"), EncodeDateTime(2024, 2, 29, 8, 5, 7, 0));
  // Well-formed text for a day that does not exist fails as a date; trailing characters or empty
  // text fail as a conversion.
  EXPECT_THROW(ParseDateTime("2024-02-30"), InvalidDateError);
  EXPECT_THROW(ParseDateTime("2024-02-29x"), ConvertError);
  EXPECT_THROW(ParseDateTime(""), ConvertError);
}

}  // namespace
}  // namespace quorix

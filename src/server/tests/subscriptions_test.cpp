// The schedules of the e-mail subscriptions: how they read and when they fall due.
#include "server/subscriptions.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace quorix {
namespace {

// Each schedule has to survive a round trip through ParseSchedule and ScheduleText. Weekdays count
// from Sunday as 1 to Saturday as 7, so "weekly:mon" gives day 2, and "weekly:7" is written back
// by name as "weekly:sat".
TEST(SubscriptionSchedule, ReadsAndWritesEverySchedule) {
  const struct {
    const char* text;
    char schedule;
    int day;
    const char* written;
  } cases[] = {{"daily", 'D', 0, "daily"},
               {"weekly:mon", 'W', 2, "weekly:mon"},
               {"weekly:7", 'W', 7, "weekly:sat"},
               {"weekly:SUN", 'W', 1, "weekly:sun"},
               {"monthly:31", 'M', 31, "monthly:31"}};
  for (const auto& c : cases) {
    Subscription s;
    ParseSchedule(c.text, s);
    EXPECT_EQ(s.schedule, c.schedule) << c.text;
    EXPECT_EQ(s.day, c.day) << c.text;
    EXPECT_EQ(ScheduleText(s), c.written) << c.text;
  }
  // Days just outside the ranges, a missing weekday and a day given to "daily" must throw rather
  // than be adjusted.
  for (const char* bad : {"hourly", "daily:1", "weekly:8", "weekly:", "monthly:0", "monthly:32"}) {
    Subscription s;
    EXPECT_THROW(ParseSchedule(bad, s), Error) << bad;
  }
}

TEST(SubscriptionSchedule, FallsDueOnceAfterItsLastDueMoment) {
  // 2027-01-06 is a Wednesday.
  const TDateTime now = EncodeDateTime(2027, 1, 6, 14, 30, 0, 0);
  const struct {
    const char* schedule;
    TDateTime due;
  } cases[] = {{"daily", EncodeDate(2027, 1, 6)},        {"weekly:wed", EncodeDate(2027, 1, 6)},
               {"weekly:thu", EncodeDate(2026, 12, 31)}, {"monthly:6", EncodeDate(2027, 1, 6)},
               {"monthly:31", EncodeDate(2026, 12, 31)}, {"monthly:7", EncodeDate(2026, 12, 7)}};
  // Half a day either side of the due midnight tells sent from unsent: for "daily", noon on 6
  // January settles it, while noon on 5 January leaves it due.
  for (const auto& c : cases) {
    Subscription s;
    ParseSchedule(c.schedule, s);
    EXPECT_EQ(LastDue(s, now), c.due) << c.schedule;
    EXPECT_TRUE(IsDue(s, now)) << c.schedule;
    s.lastSent = c.due + 0.5;
    EXPECT_FALSE(IsDue(s, now)) << c.schedule;
    s.lastSent = c.due - 0.5;
    EXPECT_TRUE(IsDue(s, now)) << c.schedule;
  }
  // A month shorter than the chosen day falls due on its last day, so day 31 becomes 28 February.
  Subscription february;
  ParseSchedule("monthly:31", february);
  EXPECT_EQ(LastDue(february, EncodeDate(2027, 2, 28)), EncodeDate(2027, 2, 28));
}

TEST(SubscriptionCodes, AreTrimmedInCapitalsWithoutEmptyOnes) {
  // Blanks are trimmed before empty items are dropped, so the lone blank between the commas yields
  // no code.
  EXPECT_EQ(ParseCodes(" v1, ,i2 ,"), (std::vector<std::string>{"V1", "I2"}));
  EXPECT_TRUE(ParseCodes("").empty());
}

}  // namespace
}  // namespace quorix

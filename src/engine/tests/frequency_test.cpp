#include "engine/frequency.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace quorix {
namespace {

struct PeriodCase {
  const char* server;  // the server's clock, fixed
  const char* code;    // nullptr = null code
  const char* inicio;
  const char* fin;
};

class PeriodRule : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodRule, GivesStartAndEndForServerDate) {
  const PeriodCase& c = GetParam();
  const TDateTime server = ParseDateTime(c.server);
  const TDateTime client = ParseDateTime("2024-03-10");
  const TPeriodo previous{ParseDateTime("2000-01-01"), ParseDateTime("2000-01-31")};
  const Variant code = c.code ? Variant(c.code) : Variant::Null();
  const TPeriodo p = CalcularPeriodo(
      code, [&] { return server; }, client, previous);
  EXPECT_EQ(FormatIso(p.inicio), c.inicio) << c.code << " at " << c.server;
  EXPECT_EQ(FormatIso(p.fin), c.fin) << c.code << " at " << c.server;
}

INSTANTIATE_TEST_SUITE_P(
    Frequencies, PeriodRule,
    ::testing::Values(
        // null: the client's date twice; "M": the client's month up to the client's date
        PeriodCase{"2024-05-15T08:30:00", nullptr, "2024-03-10", "2024-03-10"},
        PeriodCase{"2024-05-15T08:30:00", "M", "2024-03-01", "2024-03-10"},
        // "D" keeps the server's time of day
        PeriodCase{"2024-05-15T08:30:00", "D", "2024-05-15T08:30:00", "2024-05-15T08:30:00"},
        // "S": Friday of the week (from Sunday) to the Friday after it
        PeriodCase{"2024-05-18T10:00:00", "S", "2024-05-17T10:00:00", "2024-05-24T10:00:00"},
        PeriodCase{"2024-05-17", "S", "2024-05-17", "2024-05-24"},
        PeriodCase{"2024-05-12", "S", "2024-05-17", "2024-05-24"},
        PeriodCase{"2024-05-15", "S", "2024-05-17", "2024-05-24"},
        // "T": the complete quarter before
        PeriodCase{"2024-02-20", "T", "2023-10-01", "2023-12-31"},
        PeriodCase{"2024-05-15", "T", "2024-01-01", "2024-03-31"},
        PeriodCase{"2024-07-01", "T", "2024-04-01", "2024-06-30"},
        PeriodCase{"2024-12-31T23:59:00", "T", "2024-07-01", "2024-09-30"},
        // "E": the complete half-year before
        PeriodCase{"2024-05-15", "E", "2023-07-01", "2023-12-31"},
        PeriodCase{"2024-06-30", "E", "2023-07-01", "2023-12-31"},
        PeriodCase{"2024-07-01", "E", "2024-01-01", "2024-06-30"},
        // "A": the complete year before
        PeriodCase{"2024-05-15", "A", "2023-01-01", "2023-12-31"},
        PeriodCase{"2024-02-29T18:00:00", "A", "2023-01-01", "2023-12-31"},
        PeriodCase{"2024-02-29", "T", "2023-10-01", "2023-12-31"},
        PeriodCase{"2024-02-29", "E", "2023-07-01", "2023-12-31"},
        // other codes, lower case included, keep the previous period
        PeriodCase{"2024-05-15", "O", "2000-01-01", "2000-01-31"},
        PeriodCase{"2024-05-15", "t", "2000-01-01", "2000-01-31"},
        PeriodCase{"2024-05-15", "", "2000-01-01", "2000-01-31"}));

TEST(PeriodRule, AsksTheServerOnlyWhereTheRuleNeedsIt) {
  const struct {
    const char* code;
    int calls;
  } cases[] = {{"D", 2}, {"S", 2}, {"T", 1}, {"E", 1}, {"A", 1}, {"M", 0}, {"O", 0}};
  for (const auto& c : cases) {
    int calls = 0;
    CalcularPeriodo(Variant(c.code),
                    [&] {
                      ++calls;
                      return ParseDateTime("2024-05-15");
                    },
                    ParseDateTime("2024-05-15"), {});
    EXPECT_EQ(calls, c.calls) << c.code;
  }
}

TEST(PeriodRule, WeekStartTakesWeekdayFromSecondServerCall) {
  // The server's clock passes midnight between the two calls: Thursday 23:59:59 then Friday.
  int calls = 0;
  const TPeriodo p = CalcularPeriodo(Variant("S"),
                                     [&] {
                                       return ++calls == 1 ? ParseDateTime("2024-05-16T23:59:59")
                                                           : ParseDateTime("2024-05-17");
                                     },
                                     {}, {});
  // Thursday - 6 (Friday's weekday) + 6 = Thursday 23:59:59
  EXPECT_EQ(FormatIso(p.inicio), "2024-05-16T23:59:59");
}

TEST(PeriodRule, ServerFailurePropagates) {
  EXPECT_THROW(
      CalcularPeriodo(Variant("A"), []() -> TDateTime { throw Error("sin servidor"); }, {}, {}),
      Error);
}

}  // namespace
}  // namespace quorix

/*
 * Pins down the date and time arithmetic of TDtmGnLibre, mostly through tables of inputs and
 * expected ISO texts. Each test gets its own object with a fixed clock, so that elapsed times
 * depend only on how far the test advances it. The tables cover adding units, building dates from
 * parts, and counting days on an actual or a 30-day-month calendar. Single tests cover leap years,
 * month bounds, clock times, stopwatches and the text for an elapsed time.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "data/gn_libre.h"
#include "platform/error.h"

namespace quorix {
namespace {

TDateTime D(const char* iso) { return ParseDateTime(iso); }

class GnLibreTest : public testing::Test {
 protected:
  FixedClock clock{EncodeDateTime(2024, 5, 10, 9, 0, 0, 0)};
  TDtmGnLibre gn{clock, "/nonexistent/quorix.ini"};
};

struct SumaCase {
  int16_t n;
  char unit;
  const char* date;
  bool adjust;
  const char* expected;
  // GoogleTest finds this overload by argument lookup and uses it to show the case in a failure,
  // instead of a dump of its bytes.
  friend void PrintTo(const SumaCase& c, std::ostream* os) {
    *os << c.n << c.unit << " " << c.date << (c.adjust ? " adjust" : "") << " => " << c.expected;
  }
};

class SumaAFechaTest : public GnLibreTest, public testing::WithParamInterface<SumaCase> {};

// The unit letter works in either case. Month and year steps clamp the day to the end of the
// target month: 14 months back from 2024-03-31 is 2023-01-31, and 13 months on from 2024-01-31 is
// 2025-02-28. Unit S stands for seven days, so 2 S moves 1 March to 15 March. The adjust flag adds
// one more day, which is why 0 D turns 28 February into the 29th.
TEST_P(SumaAFechaTest, AddsUnitsOfTime) {
  const SumaCase& c = GetParam();
  // Comparing texts also checks the time part, because FormatIso leaves it out at midnight:
  // "2024-05-01" shows that 10:30 was dropped.
  EXPECT_EQ(FormatIso(gn.SumaAFecha(c.n, c.unit, D(c.date), c.adjust)), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, SumaAFechaTest, testing::Values(
    SumaCase{1, 'm', "2023-01-31", false, "2023-02-28"},
    SumaCase{1, 'm', "2024-01-31", false, "2024-02-29"},
    SumaCase{-1, 'M', "2024-01-15", false, "2023-12-15"},
    SumaCase{1, 'a', "2024-02-29", false, "2025-02-28"},
    SumaCase{4, 'Y', "2096-02-29", false, "2100-02-28"},  // 2100 has no 29 February
    SumaCase{2, 'S', "2024-03-01T10:30", false, "2024-03-15T10:30:00"},
    SumaCase{2, 'M', "2024-03-01T10:30", false, "2024-05-01"},  // months drop the time
    SumaCase{0, 'D', "2024-02-28", true, "2024-02-29"},
    SumaCase{-3, 'd', "2024-03-01T08:00", false, "2024-02-27T08:00:00"},
    SumaCase{13, 'M', "2024-01-31", false, "2025-02-28"},
    SumaCase{-14, 'M', "2024-03-31", false, "2023-01-31"},
    SumaCase{1, 'M', "2024-03-31", false, "2024-04-30"},
    SumaCase{1, 'D', "1899-12-29T06:00", false, "1899-12-30T06:00:00"}));
// clang-format on

TEST_F(GnLibreTest, SumaAFechaRefusesOtherUnitsAndDatesOutOfRange) {
  for (const char unit : {'X', 'x', 'h', ' ', '\0', 'B'}) {
    try {
      gn.SumaAFecha(1, unit, D("2024-01-01"), false);
      // Records the failure and goes on, so the remaining letters are still tried.
      ADD_FAILURE() << unit;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Unidad de Tiempo inválida para la función SumaAFecha");
    }
  }
  // The limits hold for the result as well as for the input. One year after 9999-06-01 falls in
  // year 10000, and 32768 months are about 2730 years, far more than can be taken from year 5. The
  // date 1e15 is already out of range before a day is added.
  EXPECT_THROW(gn.SumaAFecha(1, 'A', D("9999-06-01"), false), InvalidDateError);
  EXPECT_THROW(gn.SumaAFecha(32767, 'D', D("9999-06-01"), false), InvalidDateError);
  EXPECT_THROW(gn.SumaAFecha(1, 'D', TDateTime(1e15), false), InvalidDateError);
  EXPECT_THROW(gn.SumaAFecha(-32768, 'M', D("0005-01-01"), false), InvalidDateError);
}

struct EncodeCase {
  int16_t y, m, d;
  const char* expected;  // nullptr: invalid date
  friend void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.y << "-" << c.m << "-" << c.d;
  }
};

class EncodeDateCTest : public GnLibreTest, public testing::WithParamInterface<EncodeCase> {};

// Months outside 1 to 12 carry into the year: 2023 month 14 is February 2024, month 0 is December
// 2022 and month -13 is November 2021. The day is clamped after that carry, so 2023, 14, 31 ends
// on 2024-02-29. Only days 1 to 31 are clamped; 0, -1 and 32 are refused, and so is a year of 0 or
// one carried past 9999.
TEST_P(EncodeDateCTest, NormalisesMonthsAndClampsDays) {
  const EncodeCase& c = GetParam();
  if (c.expected == nullptr) {
    EXPECT_THROW(gn.EncodeDateC(c.y, c.m, c.d), InvalidDateError);
  } else {
    EXPECT_EQ(FormatIso(gn.EncodeDateC(c.y, c.m, c.d)), c.expected);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, EncodeDateCTest, testing::Values(
    EncodeCase{2023, 14, 31, "2024-02-29"},
    EncodeCase{2023, 13, 1, "2024-01-01"},
    EncodeCase{2023, 0, 5, "2022-12-05"},
    EncodeCase{2023, -13, 5, "2021-11-05"},
    EncodeCase{2023, -12, 5, "2021-12-05"},
    EncodeCase{2023, 24, 5, "2024-12-05"},
    EncodeCase{2023, 2, 30, "2023-02-28"},
    EncodeCase{2024, 2, 31, "2024-02-29"},
    EncodeCase{1900, 2, 29, "1900-02-28"},  // every fourth year, but the calendar skips 1900
    EncodeCase{2100, 2, 30, "2100-02-28"},
    EncodeCase{2000, 2, 30, "2000-02-29"},
    EncodeCase{2024, 4, 31, "2024-04-30"},
    EncodeCase{2024, 11, 31, "2024-11-30"},
    EncodeCase{2024, 12, 31, "2024-12-31"},
    EncodeCase{2024, 1, 0, nullptr},
    EncodeCase{2024, 1, 32, nullptr},
    EncodeCase{2024, 1, -1, nullptr},
    EncodeCase{0, 6, 1, nullptr},
    EncodeCase{9999, 13, 1, nullptr}));
// clang-format on

TEST_F(GnLibreTest, LeapYearsAreEveryFourthYear) {
  // Divisibility by four is the whole rule, so 1900 counts as a leap year here even though
  // EncodeDateC ends its February on the 28th.
  EXPECT_TRUE(gn.EsBisiesto(2024));
  EXPECT_TRUE(gn.EsBisiesto(1900));
  EXPECT_TRUE(gn.EsBisiesto(2000));
  EXPECT_FALSE(gn.EsBisiesto(2023));
}

TEST_F(GnLibreTest, PartsAndBoundsOfYearsAndMonthsAreAtMidnight) {
  const TDateTime d = D("2024-02-10T17:45");
  EXPECT_EQ(gn.Year(d), 2024);
  EXPECT_EQ(gn.Month(d), 2);
  EXPECT_EQ(gn.Day(d), 10);
  EXPECT_EQ(FormatIso(gn.EneroPrimero(d)), "2024-01-01");
  EXPECT_EQ(FormatIso(gn.DiciembreUltimo(d)), "2024-12-31");
  EXPECT_EQ(FormatIso(gn.PrimerDiaDelMes(d)), "2024-02-01");
  EXPECT_EQ(FormatIso(gn.UltimoDiaDelMes(d)), "2024-02-29");
  EXPECT_EQ(FormatIso(gn.UltimoDiaDelMes(D("2023-02-10"))), "2023-02-28");
  EXPECT_EQ(FormatIso(gn.UltimoDiaDelMes(D("2100-02-01"))), "2100-02-28");
  // December 9999 is the edge case: the first day of the next month does not exist, so the result
  // cannot be reached by stepping back from it.
  EXPECT_EQ(FormatIso(gn.UltimoDiaDelMes(D("9999-12-05"))), "9999-12-31");
  EXPECT_THROW(gn.Year(TDateTime(std::nan(""))), InvalidDateError);
}

struct DaysCase {
  const char* ini;
  const char* fin;
  const char* calendar;
  int32_t dias_entre;
  int32_t dias_entre_consol;
  friend void PrintTo(const DaysCase& c, std::ostream* os) {
    *os << c.ini << " " << c.fin << " " << c.calendar;
  }
};

class DiasEntreTest : public GnLibreTest, public testing::WithParamInterface<DaysCase> {};

// Both counts include the first and the last day. On calendar A they part when the dates are
// reversed: from 10 to 1 January DiasEntre ignores the sign and gives 9 + 1 = 10, while
// DiasEntreConsol gives -9 + 1 = -8.
TEST_P(DiasEntreTest, CountsDaysOnTheCalendar) {
  const DaysCase& c = GetParam();
  EXPECT_EQ(gn.DiasEntre(D(c.ini), D(c.fin), c.calendar), c.dias_entre);
  EXPECT_EQ(gn.DiasEntreConsol(D(c.ini), D(c.fin), c.calendar), c.dias_entre_consol);
}

// The C rows fit 360 per year, 30 per month, plus the day difference, plus 1. From 2024-01-31 to
// 2024-03-31 both days count as 30, so 60 + 0 + 1 = 61. In the special February rows the end
// counts as 29; the start counts as 30 for DiasEntre but keeps its own day for DiasEntreConsol, so
// 2023-02-28 to 2024-02-28 gives 360 - 1 + 1 = 360 and 360 + 1 + 1 = 362. An unknown calendar
// letter, lower-case a included, gives 0 and no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiasEntreTest,
    testing::Values(
        // Actual days: whole days + 1; the consolidated count is the whole part of end - start + 1.
        DaysCase{"2024-01-01", "2024-01-31", "A", 31, 31},
        DaysCase{"2024-01-01T18:00", "2024-01-02T06:00", "A", 1, 1},
        DaysCase{"2024-01-10", "2024-01-01", "A", 10, -8},
        // Commercial: 30-day months.
        DaysCase{"2024-01-01", "2024-01-31", "C", 30, 30},
        DaysCase{"2024-01-31", "2024-03-31", "C", 61, 61},
        DaysCase{"2024-01-15", "2024-02-29", "C", 46, 46},  // last day of February counts as 30
        DaysCase{"2023-02-28", "2023-03-31", "C", 33, 33},  // a start in February is not adjusted
        DaysCase{"2023-01-01", "2023-12-31", "C", 360, 360},
        // Both in February, start on its last day, end the day before its last day.
        DaysCase{"2023-02-28", "2024-02-28", "C", 360, 362},
        DaysCase{"2024-02-29", "2024-02-28", "C", 0, 1},
        DaysCase{"2024-02-29", "2025-02-27", "C", 360, 361},
        DaysCase{"2024-01-01", "2024-01-31", "X", 0, 0},
        DaysCase{"2024-01-01", "2024-01-31", "a", 0, 0}));

// Five commercial days after 29 January are the 30th and then 1 to 4 February; calendar A also
// counts the 31st and stops at 3 February. With adjust set, 1 day becomes 2. Month steps still
// clamp to the real end of February.
TEST_F(GnLibreTest, CommercialDaysSkipThe31st) {
  EXPECT_EQ(FormatIso(gn.SumaAFechaComerc(5, 'D', D("2024-01-29"), false, 'C')), "2024-02-04");
  EXPECT_EQ(FormatIso(gn.SumaAFechaComerc(5, 'D', D("2024-01-29"), false, 'A')), "2024-02-03");
  EXPECT_EQ(FormatIso(gn.SumaAFechaComerc(1, 'd', D("2024-01-30"), true, 'C')), "2024-02-02");
  EXPECT_EQ(FormatIso(gn.SumaAFechaComerc(1, 'M', D("2024-01-31"), false, 'C')), "2024-02-29");
  EXPECT_THROW(gn.SumaAFechaComerc(1, 'Q', D("2024-01-31"), false, 'C'), Error);
}

// Only the time of day is used, so results fall on 1899-12-30, day zero of TDateTime. Adding 150
// ms to 59.900 s makes 1050 ms and carries up to the hour. M means minutes here, not months. A
// result outside the day is refused rather than wrapped: 10 + 14 hours is 24, and 10 - 11 is -1.
TEST_F(GnLibreTest, SumaATiempoCarriesAndBorrows) {
  const TDateTime t = D("2024-05-10T10:59:59.900");
  EXPECT_EQ(FormatIso(gn.SumaATiempo(150, 'L', t)), "1899-12-30T11:00:00.050");
  EXPECT_EQ(FormatIso(gn.SumaATiempo(2, 's', t)), "1899-12-30T11:00:01.900");
  EXPECT_EQ(FormatIso(gn.SumaATiempo(-60, 'M', t)), "1899-12-30T09:59:59.900");
  EXPECT_EQ(FormatIso(gn.SumaATiempo(3, 'h', t)), "1899-12-30T13:59:59.900");
  EXPECT_THROW(gn.SumaATiempo(14, 'H', t), InvalidDateError);
  EXPECT_THROW(gn.SumaATiempo(-11, 'H', t), InvalidDateError);
  EXPECT_THROW(gn.SumaATiempo(1, 'D', t), Error);
}

TEST_F(GnLibreTest, StopwatchesMeasureWithTheInjectedClock) {
  EXPECT_EQ(gn.IniciarCronometro(0), clock.Now());
  gn.Cronometro(255, 'I');
  clock.Advance(1.5);
  EXPECT_DOUBLE_EQ(gn.GetTiempoCronometro(0).Value(), 1.5);
  // Restarting stopwatch 0 must leave 255 alone: 0 then reads 0.25, while 255 reads 1.5 + 0.25 =
  // 1.75.
  gn.IniciarCronometro(0);
  clock.Advance(0.25);
  EXPECT_DOUBLE_EQ(gn.Cronometro(0, 'R').Value(), 0.25);
  EXPECT_DOUBLE_EQ(gn.Cronometro(255, 'R').Value(), 1.75);
  try {
    gn.Cronometro(1, 'X');
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Accion inválida para la función Cronometro");
  }
}

TEST_F(GnLibreTest, TimeEllapsedSplitsTheDifference) {
  // The 999 milliseconds are cut off, not rounded up to a fifth second.
  EXPECT_EQ(gn.TimeEllapsed(D("2024-01-01T08:00"), D("2024-01-02T10:03:04.999")), "1D:2H:3M:4S.");
  // A start later than the end gives the same positive parts.
  EXPECT_EQ(gn.TimeEllapsed(D("2024-01-02"), D("2024-01-01")), "1D:0H:0M:0S.");
  EXPECT_THROW(gn.TimeEllapsed(TDateTime(1e300), D("2024-01-01")), InvalidDateError);
}

}  // namespace
}  // namespace quorix

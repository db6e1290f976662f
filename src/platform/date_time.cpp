/*
 * Converts between calendar parts, TDateTime values and text. A TDateTime counts days from
 * 1899-12-30, and its fraction is the time of day counted away from zero, also for negative days;
 * Split and EncodeDateTime must keep to the same rule, or times before 1899-12-30 come back wrong.
 * Decoding, weekday and formatting go through Split, which rounds to the millisecond and checks
 * the range of years 1 to 9999. Parsing reads the parts and leaves their ranges to EncodeDateTime.
 */
#include "platform/date_time.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/error.h"

namespace quorix {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;
constexpr int64_t kDaysFrom1970To1899 = 25'569;  // 1899-12-30 is day -25569 of the Unix epoch
// This limit and the next count from 1899-12-30, not from the Unix epoch.
constexpr int64_t kFirstDay = -693'593;          // 0001-01-01
constexpr int64_t kLastDay = 2'958'465;          // 9999-12-31

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years run from March here, so the leap day comes last and one formula gives the day of the
  // year: 1 March is day 0, 29 February day 365.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days, and 1970-01-01 is day 719468 counted from 0000-03-01, so that
  // date gives 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil: 0 becomes era 4, year 369 of it, day 306 from March, which is
// 1970-01-01.
DateParts CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// The day number and the milliseconds of the day, rounded to the millisecond.
void Split(TDateTime d, int64_t& days, int64_t& ms) {
  const double v = d.Value();
  // Tested before llround, which has no defined result for NaN or huge values. The day of slack
  // admits times on the first day, such as -693593.5; the exact limits are checked after rounding.
  if (!std::isfinite(v) || v < kFirstDay - 1 || v > kLastDay + 1) throw InvalidDateError();
  const int64_t total = std::llround(v * static_cast<double>(kMsPerDay));
  days = total / kMsPerDay;
  // -1.25 gives day -1 and 21,600,000 ms, 06:00 on 1899-12-29: the division truncates toward zero
  // and the remainder loses its sign.
  ms = std::llabs(total % kMsPerDay);
  if (days < kFirstDay || days > kLastDay) throw InvalidDateError();
}

}  // namespace

double TDateTime::DatePart() const { return std::trunc(value_); }
double TDateTime::TimePart() const { return std::fabs(value_ - std::trunc(value_)); }

namespace {
// Kept here so that the encoders below check their parts without a call each.
constexpr bool LeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

constexpr int MonthDays(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 0 days makes every day of a bad month invalid and keeps the index below in range.
  if (month < 1 || month > 12) return 0;
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

constexpr bool ValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= MonthDays(year, month);
}
}  // namespace

bool IsLeapYear(int year) { return LeapYear(year); }
int DaysInMonth(int year, int month) { return MonthDays(year, month); }
bool IsValidDate(int year, int month, int day) { return ValidDate(year, month, day); }

TDateTime EncodeDate(int year, int month, int day) {
  if (!ValidDate(year, month, day)) throw InvalidDateError();
  return TDateTime(static_cast<double>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
      kDaysFrom1970To1899));
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    throw InvalidDateError();
  const int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
  return TDateTime(static_cast<double>(ms) / static_cast<double>(kMsPerDay));
}

// The same as EncodeDate and EncodeTime together, in one pass: every date column of every row
// the server reads comes through here.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
  if (!ValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    throw InvalidDateError();
  const double date = static_cast<double>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
      kDaysFrom1970To1899);
  const int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
  const double time = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
  // Before 1899-12-30 the time is subtracted: 06:00 on day -1 is -1.25. Adding it would give
  // -0.75, which decodes as 18:00 on day 0.
  return TDateTime(date >= 0 ? date + time : date - time);
}

DateParts DecodeDate(TDateTime d) {
  int64_t days = 0, ms = 0;
  // DecodeTime rounds the same way, so 1.9999999999 is day 2 in one and 00:00 in the other, and
  // the parts agree.
  Split(d, days, ms);
  return CivilFromDays(days - kDaysFrom1970To1899);
}

TimeParts DecodeTime(TDateTime d) {
  int64_t days = 0, ms = 0;
  Split(d, days, ms);
  TimeParts t;
  t.millisecond = static_cast<int>(ms % 1000);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.minute = static_cast<int>(ms / 60'000 % 60);
  t.hour = static_cast<int>(ms / 3'600'000);
  return t;
}

// 1 is Sunday and 7 Saturday. Adding 7 before the last modulus copes with negative days: day -1
// gives 6, a Friday.
int DayOfWeek(TDateTime d) {
  int64_t days = 0, ms = 0;
  Split(d, days, ms);
  // Day 0 (30 December 1899) was a Saturday.
  return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
}

namespace {

// Appends `value` with `width` digits (leading zeros).
void AppendDigits(std::string& out, int value, int width) {
  // Filled from the last digit back; `width` must not exceed 8, and higher digits that do not fit
  // are dropped.
  char digits[8];
  for (int i = width - 1; i >= 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
  out.append(digits, static_cast<size_t>(width));
}

}  // namespace

std::string FormatIso(TDateTime d) {
  std::string out;
  AppendIso(out, d);
  return out;
}

void AppendIso(std::string& out, TDateTime d) {
  // Both parts are decoded before anything is appended, so a date out of range throws with `out`
  // unchanged.
  const DateParts p = DecodeDate(d);
  const TimeParts t = DecodeTime(d);
  AppendDigits(out, p.year, 4);
  out += '-';
  AppendDigits(out, p.month, 2);
  out += '-';
  AppendDigits(out, p.day, 2);
  if (t.hour == 0 && t.minute == 0 && t.second == 0 && t.millisecond == 0) return;
  out += 'T';
  AppendDigits(out, t.hour, 2);
  out += ':';
  AppendDigits(out, t.minute, 2);
  out += ':';
  AppendDigits(out, t.second, 2);
  if (t.millisecond != 0) {
    out += '.';
    AppendDigits(out, t.millisecond, 3);
  }
}

namespace {

// Reads exactly `width` digits (or 1..width when `exact` is false) at `pos`.
bool ReadNumber(const std::string& s, size_t& pos, int min_width, int max_width, int& out) {
  int n = 0, width = 0;
  while (pos < s.size() && width < max_width && s[pos] >= '0' && s[pos] <= '9') {
    n = n * 10 + (s[pos] - '0');
    ++pos;
    ++width;
  }
  // Set even when too few digits were read; digits past `max_width` are left at `pos` for the
  // caller.
  out = n;
  return width >= min_width;
}

bool ReadTime(const std::string& s, size_t& pos, TimeParts& t) {
  if (!ReadNumber(s, pos, 1, 2, t.hour) || pos >= s.size() || s[pos] != ':') return false;
  ++pos;
  if (!ReadNumber(s, pos, 2, 2, t.minute)) return false;
  if (pos < s.size() && s[pos] == ':') {
    ++pos;
    if (!ReadNumber(s, pos, 2, 2, t.second)) return false;
    if (pos < s.size() && s[pos] == '.') {
      ++pos;
      const size_t start = pos;
      if (!ReadNumber(s, pos, 1, 3, t.millisecond)) return false;
      // Scales a short fraction to milliseconds: ".5" reads 5 and becomes 500.
      for (size_t k = pos - start; k < 3; ++k) t.millisecond *= 10;
      while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;  // finer digits dropped
    }
  }
  return true;
}

}  // namespace

TDateTime ParseDateTime(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  const size_t last = text.find_last_not_of(" \t");
  const std::string s = first == std::string::npos ? "" : text.substr(first, last - first + 1);
  const ConvertError bad("'" + text + "' no es una fecha válida");
  DateParts p;
  TimeParts t;
  size_t pos = 0;
  // A dash at index 4 means year-month-day; anything else must be day/month/year, so "1/2/2024" is
  // 1 February. Empty text fails in that second branch.
  if (s.size() >= 10 && s[4] == '-') {
    if (!ReadNumber(s, pos, 4, 4, p.year) || s[pos++] != '-' ||
        !ReadNumber(s, pos, 2, 2, p.month) || pos >= s.size() || s[pos++] != '-' ||
        !ReadNumber(s, pos, 2, 2, p.day))
      throw bad;
  } else {
    if (!ReadNumber(s, pos, 1, 2, p.day) || pos >= s.size() || s[pos++] != '/' ||
        !ReadNumber(s, pos, 1, 2, p.month) || pos >= s.size() || s[pos++] != '/' ||
        !ReadNumber(s, pos, 4, 4, p.year))
      throw bad;
  }
  if (pos < s.size()) {
    if (s[pos] != 'T' && s[pos] != ' ') throw bad;
    ++pos;
    // The time must end the text, so a zone suffix such as "Z" is refused.
    if (!ReadTime(s, pos, t) || pos != s.size()) throw bad;
  }
  // Impossible dates such as 31/02/2024 pass the reading above and throw InvalidDateError here.
  return EncodeDateTime(p.year, p.month, p.day, t.hour, t.minute, t.second, t.millisecond);
}

}  // namespace quorix

#pragma once
// TDateTime: days since 30 December 1899 with the time of day in the fraction, and its
// Gregorian encoding and decoding.

#include <compare>
#include <cstdint>
#include <string>

namespace quorix {

struct DateParts {
  int year = 0, month = 0, day = 0;
};
struct TimeParts {
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class TDateTime {
 public:
  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double days) : value_(days) {}

  constexpr double Value() const { return value_; }
  // Whole days (toward zero) and the time of day as a non-negative fraction.
  double DatePart() const;
  double TimePart() const;

  friend constexpr TDateTime operator+(TDateTime d, double days) {
    return TDateTime(d.value_ + days);
  }
  friend constexpr TDateTime operator-(TDateTime d, double days) {
    return TDateTime(d.value_ - days);
  }
  friend constexpr double operator-(TDateTime a, TDateTime b) { return a.value_ - b.value_; }
  friend constexpr auto operator<=>(TDateTime a, TDateTime b) = default;

 private:
  double value_ = 0;
};

bool IsLeapYear(int year);  // Gregorian rule
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);

// Midnight of the day; throws InvalidDateError for parts that are no real date (years 1..9999).
TDateTime EncodeDate(int year, int month, int day);
// A fraction of a day; throws InvalidDateError for hour > 23, minute/second > 59, ms > 999.
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond);
// Throws InvalidDateError when the value lies outside years 1..9999.
DateParts DecodeDate(TDateTime d);
TimeParts DecodeTime(TDateTime d);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime d);

// ISO 8601 text: "YYYY-MM-DD" at midnight, else "YYYY-MM-DDTHH:MM:SS" (with ".mmm" when the
// milliseconds are not zero).
std::string FormatIso(TDateTime d);
// Appends the same text to `out` (no allocation once `out` has room).
void AppendIso(std::string& out, TDateTime d);
// Reads "YYYY-MM-DD", optionally followed by "T" or a blank and "HH:MM[:SS[.mmm]]"; also
// "DD/MM/YYYY [HH:MM[:SS]]". Throws ConvertError for anything else, InvalidDateError for
// parts that are no real date.
TDateTime ParseDateTime(const std::string& text);

}  // namespace quorix

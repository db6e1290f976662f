#pragma once
// Dates and times as text through a format mask, with Spanish day and month names. Specifiers
// are read without regard to case:
//   d dd        day of the month without / with a leading zero
//   ddd dddd    short / full day name ("lun", "lunes")
//   ddddd       short date (dd/mm/yyyy); dddddd: long date ("lunes, 15 de enero de 2024")
//   m mm        month without / with a leading zero (minutes when right after h or hh)
//   mmm mmmm    short / full month name ("ene", "enero")
//   yy yyyy     two-digit / four-digit year
//   h hh        hour without / with a leading zero (12-hour clock when am/pm appears)
//   n nn        minutes;  s ss: seconds;  z zzz: milliseconds
//   t tt        short / long time (hh:nn, hh:nn:ss);  c: short date, then long time when not 0
//   am/pm a/p   "am"/"pm" or "a"/"p" in the case written in the mask
//   / :         the date and time separators of the settings
//   'x' "x"     quoted literal text; any other character is literal too

#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "platform/format_settings.h"

namespace quorix {

// An empty mask formats as "c". Throws InvalidDateError when the value is outside years
// 1..9999.
std::string FormatDateTime(std::string_view mask, TDateTime value,
                           const FormatSettings& settings = {});

// Spanish names: month 1..12, day of week 1 = Sunday .. 7 = Saturday; "" outside the range.
std::string LongMonthName(int month);       // "enero"
std::string ShortMonthName(int month);      // "ene"
std::string LongDayName(int day_of_week);   // "domingo"
std::string ShortDayName(int day_of_week);  // "dom"

}  // namespace quorix

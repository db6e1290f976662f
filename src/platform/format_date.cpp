/*
 * Turns a date-time into text by walking a mask from left to right. The value is decoded once,
 * when the Formatter is built; Run then handles quoted text, am/pm marks and runs of one repeated
 * letter, appending to a shared output string. Composite specifiers such as "c" and "t" call Run
 * again with a built-in mask, one level deep. Take hands over the result at the end.
 */
#include "platform/format_date.h"

#include <cstdio>

namespace quorix {
namespace {

constexpr const char* kLongMonths[] = {"enero",      "febrero", "marzo",     "abril",
                                       "mayo",       "junio",   "julio",     "agosto",
                                       "septiembre", "octubre", "noviembre", "diciembre"};
constexpr const char* kShortMonths[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                        "jul", "ago", "sep", "oct", "nov", "dic"};
// Starts with Sunday, to match DayOfWeek less one.
constexpr const char* kLongDays[] = {"domingo", "lunes",   "martes", "miércoles",
                                     "jueves",  "viernes", "sábado"};
constexpr const char* kShortDays[] = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};

constexpr const char* kShortDate = "dd/mm/yyyy";
// The quotes matter: a bare "de" would print the day number for its d.
constexpr const char* kLongDate = "dddd, d 'de' mmmm 'de' yyyy";
constexpr const char* kShortTime = "hh:nn";
constexpr const char* kLongTime = "hh:nn:ss";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// `word` must be in lower case, as only the text from the mask is folded.
bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view word) {
  if (pos + word.size() > s.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (Lower(s[pos + i]) != word[i]) return false;
  return true;
}

// Whether the mask holds am/pm or a/p outside quotes (then hours use the 12-hour clock).
bool UsesTwelveHours(std::string_view mask) {
  // Holds the open quote character, or 0 outside quotes. Only the same character closes it, so a
  // "'" inside double quotes is plain text.
  char quote = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (quote != 0) {
      if (mask[i] == quote) quote = 0;
    } else if (mask[i] == '"' || mask[i] == '\'') {
      quote = mask[i];
    } else if (StartsWithNoCase(mask, i, "am/pm") || StartsWithNoCase(mask, i, "a/p")) {
      return true;
    }
  }
  return false;
}

std::string Number(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}

class Formatter {
 public:
  // Throws InvalidDateError here, before any output, when the value is out of range.
  Formatter(TDateTime value, const FormatSettings& fs)
      : value_(value), fs_(fs), date_(DecodeDate(value)), time_(DecodeTime(value)) {}

  void Run(std::string_view mask, int depth) {
    // Judged for this mask alone; the built-in time masks have no am/pm and so use the 24-hour
    // clock.
    const bool twelve = UsesTwelveHours(mask);
    // Stays set across separators, quotes and other literals, and is cleared by the other
    // specifiers. In "hh:mm dd/mm" the first mm is minutes and the second, after dd, is the month.
    bool after_hour = false;  // an m right after h/hh means minutes
    size_t i = 0;
    while (i < mask.size()) {
      const char c = mask[i];
      const char lc = Lower(c);
      if (c == '"' || c == '\'') {
        const size_t end = mask.find(c, i + 1);
        // A quote that is never closed takes the rest of the mask as literal text.
        const size_t stop = end == std::string_view::npos ? mask.size() : end;
        out_.append(mask.substr(i + 1, stop - i - 1));
        i = stop + 1;
        continue;
      }
      if (lc == 'a' && StartsWithNoCase(mask, i, "am/pm")) {
        // Copies the letters from the mask, so "AM/PM" gives "AM" before noon and "PM" from 12:00
        // on.
        out_.append(mask.substr(time_.hour < 12 ? i : i + 3, 2));
        i += 5;
        continue;
      }
      if (lc == 'a' && StartsWithNoCase(mask, i, "a/p")) {
        out_ += mask[time_.hour < 12 ? i : i + 2];
        i += 3;
        continue;
      }
      // Letters of either case count as one run, so "Dd" is the same as "dd".
      size_t run = 1;
      while (i + run < mask.size() && Lower(mask[i + run]) == lc) ++run;
      const int n = static_cast<int>(run);
      switch (lc) {
        case 'd':
          if (n <= 2)
            out_ += Number(date_.day, n);
          else if (n == 3)
            out_ += ShortDayName(DayOfWeek(value_));
          else if (n == 4)
            out_ += LongDayName(DayOfWeek(value_));
          else if (depth == 0)
            Run(n == 5 ? kShortDate : kLongDate, depth + 1);
          after_hour = false;
          break;
        case 'm':
          if (after_hour && n <= 2)
            out_ += Number(time_.minute, n);
          else if (n <= 2)
            out_ += Number(date_.month, n);
          else if (n == 3)
            out_ += ShortMonthName(date_.month);
          else
            out_ += LongMonthName(date_.month);
          after_hour = false;
          break;
        case 'y':
          // 2005 gives "05" for y or yy and "2005" for three or more letters.
          out_ += n <= 2 ? Number(date_.year % 100, 2) : Number(date_.year, 4);
          after_hour = false;
          break;
        case 'h': {
          int hour = time_.hour;
          // Hours 0 and 12 both show as 12, and 13 shows as 1.
          if (twelve) hour = hour % 12 == 0 ? 12 : hour % 12;
          out_ += Number(hour, n >= 2 ? 2 : 1);
          after_hour = true;
          break;
        }
        case 'n':
          out_ += Number(time_.minute, n >= 2 ? 2 : 1);
          after_hour = false;
          break;
        case 's':
          out_ += Number(time_.second, n >= 2 ? 2 : 1);
          after_hour = false;
          break;
        case 'z':
          out_ += Number(time_.millisecond, n >= 3 ? 3 : 1);
          after_hour = false;
          break;
        case 't':
          // `depth` keeps nesting to one level; the built-in masks contain no composite specifiers
          // themselves.
          if (depth == 0) Run(n == 1 ? kShortTime : kLongTime, depth + 1);
          after_hour = false;
          break;
        case 'c':
          if (depth == 0) {
            Run(kShortDate, depth + 1);
            // At exact midnight "c" gives just the date: "15/01/2024", but "15/01/2024 18:30:00"
            // at half past six in the evening.
            if (time_.hour != 0 || time_.minute != 0 || time_.second != 0 ||
                time_.millisecond != 0) {
              out_ += ' ';
              Run(kLongTime, depth + 1);
            }
          }
          after_hour = false;
          break;
        case '/':
          for (int k = 0; k < n; ++k) out_ += fs_.date_separator;
          break;
        case ':':
          for (int k = 0; k < n; ++k) out_ += fs_.time_separator;
          break;
        // Copies the run from the mask itself, so literal text keeps its case.
        default: out_.append(mask.substr(i, run)); break;
      }
      i += run;
    }
  }

  // Moves the text out, so call it last.
  std::string Take() { return std::move(out_); }

 private:
  TDateTime value_;
  // A reference, so the settings must outlive the Formatter.
  const FormatSettings& fs_;
  DateParts date_;
  TimeParts time_;
  std::string out_;
};

}  // namespace

std::string FormatDateTime(std::string_view mask, TDateTime value, const FormatSettings& fs) {
  Formatter f(value, fs);
  f.Run(mask.empty() ? std::string_view("c") : mask, 0);
  return f.Take();
}

std::string LongMonthName(int month) {
  return month >= 1 && month <= 12 ? kLongMonths[month - 1] : "";
}
std::string ShortMonthName(int month) {
  return month >= 1 && month <= 12 ? kShortMonths[month - 1] : "";
}
std::string LongDayName(int day) { return day >= 1 && day <= 7 ? kLongDays[day - 1] : ""; }
std::string ShortDayName(int day) { return day >= 1 && day <= 7 ? kShortDays[day - 1] : ""; }

}  // namespace quorix

/*
 * Converts dates between TDateTime and the text the user sees, and recognises masks left in a row.
 * Parts first breaks a format into one-character codes, and FormatQbeDate and ParseQbeDate both
 * walk that list, so a new code has to be handled in both. The mask checks look at the raw text
 * and know nothing of the dialog's current format. StoredDateText writes one fixed layout,
 * whatever format the dialog uses.
 */
#include "components/qbe/qbe_date_format.h"

#include <algorithm>
#include <cstdio>

#include "platform/format_date.h"
#include "platform/text.h"

namespace quorix {

namespace {

// The parts of a format in order: 'y' four digits, 'm' two digits, 'M' a month name, 'd' two
// digits, or a literal separator.
std::vector<char> Parts(std::string_view format) {
  std::vector<char> parts;
  const std::string f = LowerCase(format);
  for (size_t i = 0; i < f.size();) {
    // Longer tokens are tested first: with mm before mmm, yyyy-mmm-dd would give a two-digit month
    // followed by a literal m.
    if (f.compare(i, 4, "yyyy") == 0) {
      parts.push_back('y');
      i += 4;
    } else if (f.compare(i, 3, "mmm") == 0) {
      parts.push_back('M');
      i += 3;
    } else if (f.compare(i, 2, "mm") == 0) {
      parts.push_back('m');
      i += 2;
    } else if (f.compare(i, 2, "dd") == 0) {
      parts.push_back('d');
      i += 2;
    } else {
      parts.push_back(f[i]);
      ++i;
    }
  }
  return parts;
}

// Needs exactly `n` digits and moves `pos` only on success, so 1/1/2000 fails against dd/mm/yyyy
// at its first part, where "1/" is not two digits.
bool ReadDigits(std::string_view s, size_t& pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  pos += n;
  return true;
}

}  // namespace

const std::vector<std::string>& QbeDateFormats() {
  static const std::vector<std::string> formats = {"mm/dd/yyyy", "dd/mm/yyyy",  "yyyy/mm/dd",
                                                   "yyyy-mm-dd", "yyyy/mmm/dd", "yyyy-mmm-dd",
                                                   "yyyymmdd",   "yyyyddmm"};
  return formats;
}

std::string FormatQbeDate(TDateTime date, std::string_view format) {
  const DateParts d = DecodeDate(date);
  std::string out;
  auto two = [&](int v) {
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
  };
  for (char p : Parts(format)) {
    switch (p) {
      case 'y':
        // The year is written digit by digit so that it fills four places: 800 becomes 0800.
        out += std::to_string(d.year / 1000 % 10) + std::to_string(d.year / 100 % 10) +
               std::to_string(d.year / 10 % 10) + std::to_string(d.year % 10);
        break;
      case 'm': two(d.month); break;
      case 'M': out += ShortMonthName(d.month); break;
      case 'd': two(d.day); break;
      default: out += p;
    }
  }
  return out;
}

bool ParseQbeDate(std::string_view text, std::string_view format, TDateTime& out) {
  const std::string t = Trim(text);
  size_t pos = 0;
  int y = 0, m = 0, d = 0;
  // The text must follow the parts one for one. With yyyyddmm, 20241503 reads as year 2024, day
  // 15, month 3.
  for (char p : Parts(format)) {
    switch (p) {
      case 'y':
        if (!ReadDigits(t, pos, 4, y)) return false;
        break;
      case 'm':
        if (!ReadDigits(t, pos, 2, m)) return false;
        break;
      case 'd':
        if (!ReadDigits(t, pos, 2, d)) return false;
        break;
      case 'M': {
        bool found = false;
        for (int k = 1; k <= 12 && !found; ++k) {
          const std::string name = ShortMonthName(k);
          // `pos` never passes the end of `t`, so substr cannot throw; at the end it gives an
          // empty view.
          if (SameText(std::string_view(t).substr(pos, name.size()), name)) {
            m = k;
            pos += name.size();
            found = true;
          }
        }
        if (!found) return false;
        break;
      }
      default:
        if (pos >= t.size() || t[pos] != p) return false;
        ++pos;
    }
  }
  // Text left over after the last part, or a day the calendar lacks such as 31/02, is refused
  // before `out` is touched.
  if (pos != t.size() || !IsValidDate(y, m, d)) return false;
  out = EncodeDate(y, m, d);
  return true;
}

bool IsDateMask(std::string_view text) {
  const std::string t = Trim(text);
  const auto& formats = QbeDateFormats();
  return std::any_of(formats.begin(), formats.end(),
                     [&](const std::string& f) { return SameText(f, t); });
}

bool HasUnfilledMaskPart(std::string_view text) {
  auto letter = [](char c) {
    c = static_cast<char>(c | 0x20);
    return c == 'y' || c == 'm' || c == 'd';
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '/' && text[i] != '-') continue;
    if ((i > 0 && letter(text[i - 1])) || (i + 1 < text.size() && letter(text[i + 1]))) return true;
  }
  return false;
}

std::string StoredDateText(TDateTime date) {
  const TimeParts t = DecodeTime(date);
  char time[16];
  std::snprintf(time, sizeof time, " %02d:%02d:%02d", t.hour, t.minute, t.second);
  return FormatQbeDate(date, "yyyy-mm-dd") + time;
}

}  // namespace quorix

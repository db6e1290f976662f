/*
 * Turns TDateTime values into the text dates the database holds and back, and supplies the small
 * helpers for SQL names and lists. The SQLite backend passes FormatDateTime to its parameter
 * binding and reads date columns with ParseDateTime, keeping the raw text when that returns false.
 * Parsing reports bad input by its result, not by an exception. No state is kept between calls.
 */
#include "server/sql_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace quorix::sqltext {

std::string FormatDateTime(TDateTime value) {
  const DateParts d = DecodeDate(value);
  const TimeParts t = DecodeTime(value);
  // Written digit by digit: every date parameter of every statement passes through here.
  char buf[32];
  size_t n = 0;
  // Digits come out lowest first, so they are collected in `digits` and written back in reverse
  // after the zero padding: put(7, 2) finds one digit, pads one '0' and gives "07".
  auto put = [&](int v, int width) {
    if (v < 0) {
      buf[n++] = '-';
      v = -v;
    }
    char digits[12];
    int k = 0;
    // The body runs once even for 0, so midnight still gets its digits.
    do {
      digits[k++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0);
    for (int pad = k; pad < width; ++pad) buf[n++] = '0';
    while (k > 0) buf[n++] = digits[--k];
  };
  put(d.year, 4);
  buf[n++] = '-';
  put(d.month, 2);
  buf[n++] = '-';
  put(d.day, 2);
  buf[n++] = ' ';
  put(t.hour, 2);
  buf[n++] = ':';
  put(t.minute, 2);
  buf[n++] = ':';
  put(t.second, 2);
  // 50 ms gives ".050"; the fixed three digits keep fractions in time order as text.
  if (t.millisecond != 0) {
    buf[n++] = '.';
    put(t.millisecond, 3);
  }
  return std::string(buf, n);
}

namespace {
// Every date value of every row read passes through here: digits are told by their code, not
// through the locale's tables.
bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Reads exactly `n` digits. After false, `out` may hold a partial number and must not be used.
bool Digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (!IsDigit(s[i])) return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}
}  // namespace

bool ParseDateTime(std::string_view s, TDateTime& out) {
  int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
  // The order matters: the length test stands before s[4] and s[7] are read.
  if (!Digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
      !Digits(s, 8, 2, d))
    return false;
  size_t pos = 10;
  if (pos < s.size()) {
    if (s[pos] != ' ' && s[pos] != 'T') return false;
    if (!Digits(s, pos + 1, 2, h) || pos + 3 >= s.size() || s[pos + 3] != ':' ||
        !Digits(s, pos + 4, 2, mi))
      return false;
    // Moves from index 10 to 16, just past " HH:MM".
    pos += 6;
    if (pos < s.size() && s[pos] == ':') {
      if (!Digits(s, pos + 1, 2, sec)) return false;
      pos += 3;
      if (pos < s.size() && s[pos] == '.') {
        ++pos;
        // Takes a fraction of any length: ".5" gives 500 ms, ".1234" gives 123.
        double frac = 0, scale = 0.1;
        while (pos < s.size() && IsDigit(s[pos])) {
          frac += (s[pos] - '0') * scale;
          scale /= 10;
          ++pos;
        }
        ms = static_cast<int>(std::lround(frac * 1000));
        // ".9996" rounds to 1000, which would need a carry into the seconds; it stays at 999
        // instead.
        if (ms > 999) ms = 999;
      }
    }
    // A time zone offset (timestamptz) is ignored: the server works in its local time.
  }
  // Digits alone do not make a date: hour 24 or second 60 is refused here, before `out` is
  // touched.
  if (!IsValidDate(y, mo, d) || h > 23 || mi > 59 || sec > 59) return false;
  out = EncodeDateTime(y, mo, d, h, mi, sec, ms);
  return true;
}

namespace {
// Names and keywords are compared in ASCII; the bytes of other characters stay as they are.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string Upper(std::string_view text) {
  std::string r(text);
  for (char& c : r) c = AsciiUpper(c);
  return r;
}

std::string Trim(std::string_view text) {
  // For a text of white space only, both ends meet and the result is empty.
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return std::string(text.substr(b, e - b));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // ASCII folding never changes a length, so texts of different sizes cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
  std::string r;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) r += separator;
    r += items[i];
  }
  return r;
}

bool IsIdentifier(std::string_view text) {
  // Refuses the empty text and "2A"; "_A" passes.
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

}  // namespace quorix::sqltext

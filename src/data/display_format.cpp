/*
 * Renders numbers and dates as text from a pattern. A number pattern is split at ';' by Sections,
 * FormatNumber chooses a section by the sign of the value, and FormatSection lays out the digits.
 * FormatDate works alone, turning runs of one repeated letter into date or time parts. The
 * functions share no state; each call parses its pattern anew.
 */
#include "data/display_format.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace quorix::display {

namespace {

std::vector<std::string> Sections(const std::string& format) {
  // Starts with one element, so FormatNumber can take s[0] even for an empty format. Quote marks
  // stay in the text because FormatSection parses them again: "0;'a;b'" gives two sections, not
  // three.
  std::vector<std::string> out(1);
  char quote = 0;
  for (char c : format) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

std::string FormatSection(const std::string& f, long double value) {
  // Read the pattern: digits before and after the point, thousands, percent, literals.
  int intZeros = 0, decZeros = 0, decHashes = 0;
  // inDigits holds while the digit pattern is being read and digitsDone after it; from then on
  // '0', '#', ',' and '.' are plain suffix text. In "#,##0.00 kg" the suffix is " kg".
  bool point = false, thousands = false, percent = false, inDigits = false, digitsDone = false;
  std::string prefix, suffix;
  char quote = 0;
  for (char c : f) {
    std::string& lit = inDigits || digitsDone ? suffix : prefix;
    if (quote) {
      if (c == quote) quote = 0;
      else lit += c;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      if (inDigits) digitsDone = true, inDigits = false;
      continue;
    }
    if (!digitsDone && (c == '0' || c == '#' || c == ',' || c == '.')) {
      inDigits = true;
      if (c == '.') point = true;
      else if (c == ',') thousands = true;
      else if (point) (c == '0' ? ++decZeros : ++decHashes);
      else if (c == '0') ++intZeros;
      continue;
    }
    if (inDigits) digitsDone = true, inDigits = false;
    if (c == '%') percent = true;
    (inDigits || digitsDone ? suffix : prefix) += c;
  }
  // Scaling comes before rounding, so 0.125 under "0.0%" prints 12.5%.
  if (percent) value *= 100;
  const int decimals = decZeros + decHashes;
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*Lf", decimals, std::fabs(value));
  std::string digits = buf;
  std::string intPart = digits.substr(0, digits.find('.'));
  std::string decPart = point && decimals ? digits.substr(digits.find('.') + 1) : "";
  // Zeros at '#' places vanish, those at '0' places stay: under "0.0#", 2.5 is first printed as
  // 2.50 and cut to 2.5, while 2 ends as 2.0.
  while (static_cast<int>(decPart.size()) > decZeros && !decPart.empty() && decPart.back() == '0')
    decPart.pop_back();
  // Without a '0' before the point a lone zero is dropped: "#.00" shows 0.5 as .50.
  if (intPart == "0" && intZeros == 0) intPart.clear();
  while (static_cast<int>(intPart.size()) < intZeros) intPart = "0" + intPart;
  if (thousands) {
    std::string grouped;
    for (size_t i = 0; i < intPart.size(); ++i) {
      // Groups are counted from the right: in 1234567 the commas go before indexes 1 and 4, giving
      // 1,234,567.
      if (i && (intPart.size() - i) % 3 == 0) grouped += ',';
      grouped += intPart[i];
    }
    intPart = grouped;
  }
  std::string number = intPart;
  if (!decPart.empty()) number += "." + decPart;
  return prefix + number + suffix;
}

}  // namespace

std::string FormatNumber(const std::string& format, long double value) {
  const std::vector<std::string> s = Sections(format);
  if (value == 0 && s.size() >= 3 && !s[2].empty()) return FormatSection(s[2], 0);
  // FormatSection prints the absolute value, so this section must bring its own sign: "0;(0)"
  // shows -5 as (5). An empty section falls back to the first.
  if (value < 0 && s.size() >= 2 && !s[1].empty()) return FormatSection(s[1], value);
  std::string text = FormatSection(s[0], value);
  // Negative without its own section: a minus unless the value shows as zero.
  if (value < 0 && text.find_first_of("123456789") != std::string::npos) text = "-" + text;
  return text;
}

std::string FormatDate(const std::string& format, TDateTime value) {
  DateParts d{};
  TimeParts t{};
  try {
    d = DecodeDate(value);
    t = DecodeTime(value);
  } catch (...) {
    return {};
  }
  auto two = [](int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return std::string(b);
  };
  std::string out;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t run = 1;
    while (i + run < format.size() &&
           std::tolower(static_cast<unsigned char>(format[i + run])) == lc)
      ++run;
    if (c == '"' || c == '\'') {
      // An unclosed quote takes the rest of the format as literal text.
      const size_t end = format.find(c, i + 1);
      out += format.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      i = end == std::string::npos ? format.size() : end + 1;
      continue;
    }
    switch (lc) {
      // Three or more letters give the full year, fewer the last two digits: 2007 becomes 07.
      case 'y': out += run >= 3 ? std::to_string(d.year) : two(d.year % 100); break;
      case 'm': out += run >= 2 ? two(d.month) : std::to_string(d.month); break;
      case 'd': out += run >= 2 ? two(d.day) : std::to_string(d.day); break;
      case 'h': out += run >= 2 ? two(t.hour) : std::to_string(t.hour); break;
      case 'n': out += run >= 2 ? two(t.minute) : std::to_string(t.minute); break;
      case 's': out += run >= 2 ? two(t.second) : std::to_string(t.second); break;
      case 'z': {
        char b[8];
        std::snprintf(b, sizeof b, run >= 3 ? "%03d" : "%d", t.millisecond);
        out += b;
        break;
      }
      default: out += format.substr(i, run); break;
    }
    i += run;
  }
  return out;
}

}  // namespace quorix::display

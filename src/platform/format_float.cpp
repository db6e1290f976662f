/*
 * Turns a number into text by reducing it to at most 15 decimal digits and then rounding those
 * digits as characters, not in binary. FormatFixed joins the rounded digits directly. FormatFloat
 * splits the mask into sections, picks one by sign, analyses it to learn how many decimals to
 * round to, and walks it again to merge digits with literals. Analyse and Render must read quotes,
 * placeholders and the point alike, because Render relies on the counts in Layout.
 */
#include "platform/format_float.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/c_locale.h"
#include "platform/error.h"
#include "platform/variant.h"

namespace quorix {
namespace {

// Printing to 15 digits hides binary noise: a 2.675 stored slightly low still becomes
// 2.67500000000000, so its last 5 rounds up.
constexpr int kSignificant = 15;

// |value| as decimal digits: value = 0.d1d2d3... x 10^exponent, 15 significant digits, no
// trailing zeros. Zero gives no digits.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

Decimal ToDecimal(long double value) {
  Decimal d;
  if (value == 0) return d;
  char buf[64];
  // snprintf takes the decimal point from the locale, and the parsing below skips exactly one
  // character for it.
  const CNumericScope c_numeric;
  std::snprintf(buf, sizeof buf, "%.*Le", kSignificant - 1, std::fabs(value));
  // "d.dddddddddddddde[+-]x"
  const std::string s = buf;
  const size_t e = s.find('e');
  d.digits = s.substr(0, 1) + s.substr(2, e - 2);
  // Scientific notation has one digit before the point, the 0.d1d2 form none, hence the + 1:
  // 1234.5 prints as 1.23450000000000e+03 and gives digits "12345" with exponent 4.
  d.exponent = std::atoi(s.c_str() + e + 1) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Integer and fraction digits of |value| rounded half up to `decimals` decimals. The integer
// digits have no leading zeros ("" for zero); the fraction has exactly `decimals` digits.
void RoundedDigits(long double value, int decimals, std::string& integer, std::string& fraction) {
  // The sign is lost here; callers add it themselves.
  const Decimal d = ToDecimal(value);
  // Digits of the number at positions 1..exponent+decimals (position k is 10^(exponent-k)).
  const int keep = d.exponent + decimals;
  std::string kept;
  bool carry = false;
  if (keep >= 0) {
    for (int k = 0; k < keep; ++k)
      kept += k < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(k)] : '0';
    // Only the first dropped digit decides. For 2.675 with 2 decimals, keep is 3, kept is "267"
    // and the next digit 5 carries, giving "268". With keep 0, as for 0.005 with 2 decimals, kept
    // is empty and the carry alone creates the "1".
    carry = keep < static_cast<int>(d.digits.size()) && d.digits[static_cast<size_t>(keep)] >= '5';
  }
  int exponent = d.exponent;
  if (keep < 0) kept.clear();
  if (carry) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++kept[static_cast<size_t>(i)];
    } else {
      // All kept digits were nines, or there were none, so the number grows by one place: 9.99
      // with 1 decimal goes from "99" to "100", exponent 1 becomes 2, and the result is "10" and
      // "0".
      kept.insert(kept.begin(), '1');
      ++exponent;
    }
  }
  // `kept` now holds the digits of positions 1..exponent+decimals.
  const int int_len = exponent;
  if (int_len > 0) {
    integer =
        kept.substr(0, static_cast<size_t>(std::min<int>(int_len, static_cast<int>(kept.size()))));
    fraction = kept.substr(integer.size());
  } else {
    integer.clear();
    // Zeros between the point and the first digit come back here: 0.005 arrives as "1" with
    // exponent -1 and becomes "01". The min keeps a tiny value, such as 0.0004 with 2 decimals, at
    // "00".
    fraction = std::string(static_cast<size_t>(std::min(-int_len, decimals)), '0') + kept;
  }
  fraction.resize(static_cast<size_t>(decimals), '0');
  const size_t nz = integer.find_first_not_of('0');
  integer = nz == std::string::npos ? "" : integer.substr(nz);
}

// Splits at semicolons outside quotes. The quotes stay in the sections because Analyse and Render
// interpret them again. The result has at least one section, even for an empty mask, so
// sections[0] is always valid.
std::vector<std::string> SplitSections(std::string_view mask) {
  std::vector<std::string> sections(1);
  char quote = 0;
  for (const char c : mask) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

// What one section asks for, counted before rendering. A '0' forces every integer place to its
// right and every decimal place to its left: "#,##0.0#" has 4 integer placeholders, at least 1
// integer digit, and 1 to 2 decimals.
struct Layout {
  int int_placeholders = 0;
  int min_int_digits = 0;
  int min_decimals = 0;
  int max_decimals = 0;
  bool thousands = false;
  bool any_digit = false;
};

Layout Analyse(const std::string& section) {
  Layout l;
  bool after_point = false;
  int first_zero = -1;
  char quote = 0;
  for (const char c : section) {
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '0' || c == '#') {
      l.any_digit = true;
      if (after_point) {
        ++l.max_decimals;
        if (c == '0') l.min_decimals = l.max_decimals;
      } else {
        // The leftmost '0' counts, so "0##" demands three digits just as "000" does.
        if (c == '0' && first_zero < 0) first_zero = l.int_placeholders;
        ++l.int_placeholders;
      }
    } else if (c == '.') {
      after_point = true;
    } else if (c == ',') {
      l.thousands = true;
    }
  }
  l.min_int_digits = first_zero < 0 ? 0 : l.int_placeholders - first_zero;
  return l;
}

// Expects fraction digits already rounded and trimmed to the section's limits. The minus sign goes
// before everything, literals included, so "$0" gives "-$5" for -5.
std::string Render(const std::string& section, const Layout& l, const std::string& integer_digits,
                   const std::string& fraction_digits, bool minus, const FormatSettings& fs) {
  std::string integer = integer_digits;
  if (static_cast<int>(integer.size()) < l.min_int_digits)
    integer.insert(0, static_cast<size_t>(l.min_int_digits) - integer.size(), '0');
  const int len = static_cast<int>(integer.size());
  std::string out = minus ? "-" : "";
  // Writes one integer digit and, when a multiple of three digits follows it, the separator: in
  // 1234567 that is after positions 7 and 4.
  const auto digit_at = [&](int from_right) {  // 1 = units
    out += integer[static_cast<size_t>(len - from_right)];
    if (l.thousands && from_right > 1 && (from_right - 1) % 3 == 0) out += fs.thousand_separator;
  };
  int placeholder = 0;
  size_t fraction_pos = 0;
  bool after_point = false;
  char quote = 0;
  for (const char c : section) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        out += c;
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if ((c == '0' || c == '#') && !after_point) {
      const int from_right = l.int_placeholders - placeholder;
      // For 12345 in "00", the first placeholder writes 123 before its own 4, so no integer digit
      // is lost.
      if (placeholder == 0)
        for (int r = len; r > l.int_placeholders; --r)
          digit_at(r);  // digits the mask has no room for
      // Placeholders left of the number write nothing; "###0" with 12 skips two of them.
      if (from_right <= len) digit_at(from_right);
      ++placeholder;
    } else if (c == '0' || c == '#') {
      if (fraction_pos < fraction_digits.size()) out += fraction_digits[fraction_pos++];
    } else if (c == '.') {
      if (!after_point) {
        // A mask without integer placeholders still shows the integer digits.
        if (l.int_placeholders == 0)
          for (int r = len; r >= 1; --r) digit_at(r);
        // Without remaining decimals the point disappears too: "0.##" shows 5 as "5".
        if (!fraction_digits.empty()) out += fs.decimal_separator;
      }
      after_point = true;
    } else if (c == ',') {
      // marks grouping only
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string FormatFixed(long double value, int decimals) {
  if (!std::isfinite(value)) throw ConvertError("Operación numérica inválida");
  if (decimals < 0) decimals = 0;
  std::string integer, fraction;
  RoundedDigits(value, decimals, integer, fraction);
  // Judged on the rounded digits, so -0.004 with 2 decimals gives "0.00" without a sign.
  const bool zero = integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
  std::string out = value < 0 && !zero ? "-" : "";
  out += integer.empty() ? "0" : integer;
  if (decimals > 0) out += "." + fraction;
  return out;
}

std::string FormatFloat(std::string_view mask, long double value, const FormatSettings& fs) {
  if (mask.empty() || !std::isfinite(value) || std::fabs(value) >= 1e18L) {
    std::string s = FloatToStr(value, kSignificant);
    for (char& c : s)
      if (c == '.') c = fs.decimal_separator;
    return s;
  }
  const std::vector<std::string> sections = SplitSections(mask);
  // A missing or empty section falls back to the first one.
  const auto pick = [&](size_t i) {
    return i < sections.size() && !sections[i].empty() ? sections[i] : sections[0];
  };
  std::string section = value < 0 ? pick(1) : value == 0 ? pick(2) : sections[0];
  // A negative section of its own expresses the sign itself: "0;(0)" shows -5 as "(5)", whereas
  // "0" shows "-5".
  bool minus = value < 0 && (sections.size() < 2 || sections[1].empty());
  Layout l = Analyse(section);
  std::string integer, fraction;
  RoundedDigits(value, l.max_decimals, integer, fraction);
  if (integer.empty() && fraction.find_first_not_of('0') == std::string::npos && value != 0) {
    // Rounds to zero: the zero section, without a sign.
    section = pick(2);
    minus = false;
    // The zero section may ask for a different number of decimals, so layout and digits are
    // computed anew.
    l = Analyse(section);
    RoundedDigits(0, l.max_decimals, integer, fraction);
  }
  // A section of pure text, such as a word for zero, shows neither digits nor sign.
  if (!l.any_digit) return Render(section, l, "", "", false, fs);
  // Optional decimals lose their trailing zeros: 2.5 in "0.0##" is rounded to "500" and trimmed to
  // "5".
  while (static_cast<int>(fraction.size()) > l.min_decimals && fraction.back() == '0')
    fraction.pop_back();
  return Render(section, l, integer, fraction, minus, fs);
}

}  // namespace quorix

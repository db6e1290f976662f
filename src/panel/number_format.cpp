/*
 * Builds number texts from decimal digits rather than from the binary value. Format prints 15
 * significant digits, rounds that digit string, then trims it and groups it with the two
 * separators, which FromEnvironment reads from the locale or leaves at their defaults.
 */
#include "panel/number_format.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quorix {

NumberFormat NumberFormat::FromEnvironment() {
  NumberFormat f;
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return f;
  // Copied into strings because the returned pointers belong to loc, which is freed next.
  const std::string thousands = nl_langinfo_l(THOUSEP, loc);
  const std::string decimal = nl_langinfo_l(RADIXCHAR, loc);
  freelocale(loc);
  // The pair is taken whole or not at all: a locale without a thousands separator keeps the
  // default decimal one too.
  if (!thousands.empty() && !decimal.empty() && thousands != decimal) {
    f.thousands_ = thousands;
    f.decimal_ = decimal;
  }
  return f;
}

std::string NumberFormat::Format(double value, int decimals) const {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // The 15 significant digits of a double, then decimal rounding on those digits.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, 14);
  const int exponent = std::atoi(buf + 17);  // value = 0.digits × 10^(exponent + 1)
  int intCount = exponent + 1;               // digits before the decimal point
  // Work on a digit string with the point after `intCount` digits, padded as needed.
  if (intCount <= 0) {
    // 0.05 arrives as "500..." with intCount -1; two zeros in front make it "00500..." with the
    // point after the first digit.
    digits.insert(0, static_cast<size_t>(1 - intCount), '0');
    intCount = 1;
  }
  const size_t keep = static_cast<size_t>(intCount + decimals);
  if (digits.size() < keep + 1) digits.append(keep + 1 - digits.size(), '0');
  const bool roundUp = digits[keep] >= '5';
  digits.resize(keep);
  if (roundUp) {
    int i = static_cast<int>(keep) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      // The carry ran off the front: 999.99 with 1 decimal goes from "9999" to "0000" and then
      // "10000", now with four integer digits, and comes out as "1,000".
      digits.insert(0, 1, '1');
      ++intCount;
    }
  }
  std::string whole = digits.substr(0, static_cast<size_t>(intCount));
  std::string fraction = digits.substr(static_cast<size_t>(intCount));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  const size_t firstNonZero = whole.find_first_not_of('0');
  whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
  // A negative value that rounds to zero loses its sign: -0.001 with 2 decimals gives "0".
  const bool zero = whole == "0" && fraction.empty();

  std::string out = value < 0 && !zero ? "-" : "";
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += thousands_;
    out += whole[i];
  }
  if (!fraction.empty()) out += decimal_ + fraction;
  return out;
}

}  // namespace quorix

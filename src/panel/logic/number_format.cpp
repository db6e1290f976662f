/*
 * Turns numbers into grid text, using a mask built per call and separators read from the
 * environment's numeric locale.
 */
#include "panel/logic/number_format.h"

#include <langinfo.h>
#include <locale.h>

#include "platform/format_float.h"

namespace quorix {

NumberFormat NumberFormat::FromEnvironment() {
  FormatSettings s;
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return NumberFormat(s);
  const std::string thousands = nl_langinfo_l(THOUSEP, loc);
  const std::string decimal = nl_langinfo_l(RADIXCHAR, loc);
  freelocale(loc);
  if (decimal.size() == 1 && !thousands.empty()) {
    s.decimal_separator = decimal[0];
    s.thousand_separator = thousands.size() == 1 ? thousands[0] : ' ';
    // Equal separators would make a number ambiguous, so both return to the defaults.
    if (s.thousand_separator == s.decimal_separator) s = FormatSettings{};
  }
  return NumberFormat(s);
}

std::string NumberFormat::Format(double value, int decimals) const {
  std::string mask = "0,";
  // With 2 decimals the mask is "0,.##"; with none it stays "0,".
  if (decimals > 0) mask += "." + std::string(static_cast<size_t>(decimals), '#');
  return FormatFloat(mask, value, settings_);
}

}  // namespace quorix

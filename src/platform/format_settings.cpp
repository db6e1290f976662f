#include "platform/format_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <string>

namespace quorix {

FormatSettings UserNumberSettings() {
  FormatSettings s;
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return s;
  const std::string thousands = nl_langinfo_l(THOUSEP, loc);
  const std::string decimal = nl_langinfo_l(RADIXCHAR, loc);
  freelocale(loc);
  if (decimal.size() == 1 && !thousands.empty()) {
    s.decimal_separator = decimal[0];
    s.thousand_separator = thousands.size() == 1 ? thousands[0] : ' ';
    if (s.thousand_separator == s.decimal_separator) s = FormatSettings{};
  }
  return s;
}

}  // namespace quorix

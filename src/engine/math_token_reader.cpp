// The part of the token reader of TMathParser that leaves the parse loop: numbers the exact path
// cannot convert.
#include "engine/math_token_reader.h"

#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace quorix {

bool math_tokens::ConvertSlowly(const char* text, std::size_t length, long double& value) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  char buffer[kMaxNumberLength + 2];
  std::size_t used = 0;
  if (text[0] == '.') buffer[used++] = '0';  // converted as if "0" stood in front
  std::memcpy(buffer + used, text, length);
  used += length;
  buffer[used] = '\0';
  char* end = nullptr;
  value = strtold_l(buffer, &end, cLocale);
  return end == buffer + used && std::isfinite(value);
}

}  // namespace quorix

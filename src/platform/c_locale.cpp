/*
 * Creates the "C" locale object on the first call and returns that same object from then on.
 */
#include "platform/c_locale.h"

namespace quorix {

locale_t CLocale() {
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace quorix

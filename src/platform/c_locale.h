#pragma once
// Number texts of the system always use '.' whatever locale the host process chose (a desktop
// host sets the user's locale, where printf and strtod would write and read ','). The number
// conversions run inside a CNumericScope or use CLocale() directly.

#include <locale.h>

namespace quorix {

// The "C" locale object, created once.
locale_t CLocale();

// Switches the calling thread to the "C" locale for its lifetime.
class CNumericScope {
 public:
  CNumericScope() : previous_(::uselocale(CLocale())) {}
  ~CNumericScope() { ::uselocale(previous_); }
  CNumericScope(const CNumericScope&) = delete;
  CNumericScope& operator=(const CNumericScope&) = delete;

 private:
  locale_t previous_;
};

}  // namespace quorix

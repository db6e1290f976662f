#pragma once
// NumberFormat: the number texts of the panel grid, "0,.#####" style: thousands separators, at
// least one integer digit and up to a given number of decimals, with the locale's separators.

#include <string>

#include "platform/format_settings.h"

namespace quorix {

class NumberFormat {
 public:
  NumberFormat() = default;
  explicit NumberFormat(FormatSettings settings) : settings_(settings) {}

  // The separators of the user's numeric locale (LC_ALL, LC_NUMERIC, LANG): "," and "." when
  // the locale names none (the C locale), a blank for a thousands separator that is not one
  // byte (a narrow no-break space).
  static NumberFormat FromEnvironment();

  // The value rounded half away from zero to at most `decimals` decimals, without trailing
  // zeros, its integer part grouped by thousands: 1234567.891 with 2 gives "1,234,567.89".
  std::string Format(double value, int decimals) const;

  const FormatSettings& Settings() const { return settings_; }

 private:
  FormatSettings settings_;
};

}  // namespace quorix

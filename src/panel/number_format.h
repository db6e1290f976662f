#pragma once
// NumberFormat: the number texts of the panel grid, "0,.#####" style: thousands separators, at
// least one integer digit and up to a given number of decimals, with the locale's separators.

#include <string>

namespace quorix {

class NumberFormat {
 public:
  NumberFormat() = default;
  NumberFormat(std::string thousands, std::string decimal)
      : thousands_(std::move(thousands)), decimal_(std::move(decimal)) {}

  // The separators of the user's numeric locale (LC_ALL, LC_NUMERIC, LANG); "," and "." when
  // the locale names none (the C locale).
  static NumberFormat FromEnvironment();

  // The value rounded half away from zero to at most `decimals` decimals, without trailing
  // zeros, its integer part grouped by thousands: 1234567.891 with 2 gives "1,234,567.89".
  std::string Format(double value, int decimals) const;

  const std::string& Thousands() const { return thousands_; }
  const std::string& Decimal() const { return decimal_; }

 private:
  std::string thousands_ = ",";
  std::string decimal_ = ".";
};

}  // namespace quorix

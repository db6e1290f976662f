/*
 * Builds a FormatFloat mask from the number of decimals and applies the stored separators.
 */
#include "panel/logic/number_format.h"

#include "platform/format_float.h"

namespace quorix {

NumberFormat NumberFormat::FromEnvironment() { return NumberFormat(UserNumberSettings()); }

std::string NumberFormat::Format(double value, int decimals) const {
  std::string mask = "0,";
  // 2 decimals give "0,.##"; 0 or fewer leave "0,".
  if (decimals > 0) mask += "." + std::string(static_cast<size_t>(decimals), '#');
  return FormatFloat(mask, value, settings_);
}

}  // namespace quorix

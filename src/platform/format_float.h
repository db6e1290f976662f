#pragma once
// Numbers as text through a format mask:
//   0      a digit, written even when it is a leading or trailing zero
//   #      a digit, written only when significant
//   .      the decimal point (the first one; the separator of the settings is written)
//   ,      anywhere in a section: thousands separators between groups of three integer digits
//   'x' "x" quoted literal text; any other character is literal too
//   ;      separates the sections for positive;negative;zero values. A negative value formatted
//          with its own section gets no minus sign; an empty section falls back to the first;
//          a value that rounds to zero uses the zero section.
// Values round half away from zero on their 15 significant decimal digits (2.675 -> "2.68").

#include <string>
#include <string_view>

#include "platform/format_settings.h"

namespace quorix {

// The value formatted with the mask. An empty mask, a value of 1E18 or more in magnitude, an
// infinity or NaN give the shortest text of the number (FloatToStr).
std::string FormatFloat(std::string_view mask, long double value,
                        const FormatSettings& settings = {});

// Fixed-point text of the value with exactly `decimals` decimals (negative counts as 0), rounded
// by the same rule, with '.' as the decimal point and no thousands separators; "-" only when the
// rounded value is not zero. Throws ConvertError for an infinity or NaN.
std::string FormatFixed(long double value, int decimals);

}  // namespace quorix

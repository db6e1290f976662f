#pragma once
// The display formats of fields: number patterns ("#,##0.00", "0.0%", sections split by ';'
// for positive;negative;zero) and date patterns (d dd m mm yy yyyy h hh n nn s ss z zzz,
// "quoted" literals), with '.' as decimal and ',' as thousands separator.

#include <string>

#include "platform/date_time.h"

namespace quorix::display {

std::string FormatNumber(const std::string& format, long double value);
std::string FormatDate(const std::string& format, TDateTime value);

}  // namespace quorix::display

#pragma once
// Small text helpers shared by the server: date-time texts of the database, case folding and
// quoting of identifiers.

#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace quorix::sqltext {

// "YYYY-MM-DD HH:MM:SS", with ".mmm" when the milliseconds are not zero. Texts of this form
// sort in time order.
std::string FormatDateTime(TDateTime value);
// Reads "YYYY-MM-DD[( |T)HH:MM[:SS[.fraction]]]"; false when the text is no such date.
bool ParseDateTime(std::string_view text, TDateTime& out);

std::string Upper(std::string_view text);
std::string Trim(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
// The items with `separator` between them.
std::string Join(const std::vector<std::string>& items, std::string_view separator);
// True for a plain SQL identifier (letters, digits, "_", not starting with a digit).
bool IsIdentifier(std::string_view text);

}  // namespace quorix::sqltext

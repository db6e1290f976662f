#pragma once
// Small text helpers of the host: trimming with the platform's rule and ASCII case.

#include <string>
#include <string_view>

namespace quorix::host {

// Removes leading and trailing blanks and control characters (every byte up to ' ').
std::string Trim(std::string_view text);
// Upper-case form of the ASCII letters; other bytes stay as they are.
std::string UpperAscii(std::string_view text);

}  // namespace quorix::host

#pragma once
// Base64 of RFC 4648 (the standard alphabet, '=' padding): data packets and mail parts.

#include <optional>
#include <string>
#include <string_view>

namespace quorix {

// The bytes as base64 text on one line.
std::string Base64Encode(std::string_view bytes);
// The bytes of base64 text; blanks and line breaks are skipped. Nothing for text with another
// character.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace quorix

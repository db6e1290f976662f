#pragma once
// Text helpers on UTF-8 text. Case mapping covers ASCII and the accented letters of Latin-1
// (á é í ó ú ñ ü ...), and positions and lengths count characters, not bytes, because names
// carry accents.

#include <string>
#include <string_view>

namespace quorix {

// Without the leading and/or trailing blanks and control characters (everything up to ' ').
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Upper / lower case of ASCII and Latin-1 letters ("ñandú" <-> "ÑANDÚ"); other characters stay.
// The byte length never changes, so byte offsets found in the mapped text hold in the original.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Equal when upper-cased.
bool SameText(std::string_view a, std::string_view b);
// Byte offset of the first case-insensitive occurrence of `needle` at or after byte `from`;
// std::string::npos when there is none.
size_t FindText(std::string_view haystack, std::string_view needle, size_t from = 0);

// Number of characters (code points; each invalid byte counts as one).
size_t CharCount(std::string_view s);
// `count` characters starting at character `index` (0-based); shorter at the end, "" past it.
std::string CharCopy(std::string_view s, size_t index, size_t count);
std::string CharLeft(std::string_view s, size_t count);
std::string CharRight(std::string_view s, size_t count);

// The text with every byte but ASCII letters, digits and the characters of `plain` written as
// "%XX" (upper-case hexadecimal), as addresses carry it.
std::string PercentEncode(std::string_view s, std::string_view plain = "-._~");

}  // namespace quorix

#pragma once
// UTF-8 (the text of the system) and UTF-16 (the C ABI and the desktop), and the single-byte
// Windows text that files written by older installations may still carry.

#include <string>
#include <string_view>

namespace quorix {

// The code point written in place of a byte sequence that is not valid UTF-8 or of an unpaired
// UTF-16 surrogate.
inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point starting at byte `pos` and moves `pos` past it. An invalid, overlong,
// surrogate or truncated sequence yields kReplacementChar and moves `pos` by one byte.
// `pos` must be below s.size().
char32_t DecodeUtf8(std::string_view s, size_t& pos);
// Appends the UTF-8 form of `cp`; a surrogate or a value above U+10FFFF appends U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view s);

// Conversions; invalid input becomes U+FFFD, never an exception.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
std::u32string Utf8ToUtf32(std::string_view s);
std::string Utf32ToUtf8(std::u32string_view s);

// Windows-1252 bytes (Latin-1 with the 0x80-0x9F punctuation) to UTF-8.
std::string Cp1252ToUtf8(std::string_view s);
// Text read from a file: a UTF-8 byte-order mark is dropped; text that is not valid UTF-8 is
// taken as Windows-1252.
std::string FileTextToUtf8(std::string_view s);

}  // namespace quorix

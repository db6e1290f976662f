/*
 * Trims, case-maps, searches, cuts and percent-encodes UTF-8 text without keeping any state. Case
 * mapping and the character functions walk the text with DecodeUtf8, which moves a byte position
 * from one code point to the next, while trimming and percent-encoding work on single bytes.
 * SameText and FindText compare upper-cased copies, and CharLeft and CharRight lead to CharCopy.
 */
#include "platform/text.h"

#include "platform/utf.h"

namespace quorix {
namespace {

// Without the cast, bytes from 0x80 up would be negative where char is signed, and trimming would
// eat the bytes of accented letters.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Maps a Latin-1 or ASCII letter; every pair has the same UTF-8 length.
char32_t ToUpper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // Lower case lies 32 above upper case here, as in é 0xE9 and É 0xC9. 0xF7 is the division sign,
  // not a letter.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;  // ÿ -> Ÿ
  return c;
}

char32_t ToLower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  return c;
}

template <typename Map>
std::string MapCase(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    const size_t start = pos;
    const char32_t cp = DecodeUtf8(s, pos);
    const char32_t mapped = map(cp);
    if (mapped == cp) {
      out.append(s.substr(start, pos - start));  // keeps invalid bytes as they are
    } else {
      AppendUtf8(out, mapped);
    }
  }
  return out;
}

// Byte offset of character `index`, or s.size() when the text is shorter.
size_t ByteOffset(std::string_view s, size_t index) {
  size_t pos = 0;
  for (size_t k = 0; k < index && pos < s.size(); ++k) DecodeUtf8(s, pos);
  return pos;
}

}  // namespace

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string UpperCase(std::string_view s) { return MapCase(s, ToUpper); }
std::string LowerCase(std::string_view s) { return MapCase(s, ToLower); }

bool SameText(std::string_view a, std::string_view b) { return UpperCase(a) == UpperCase(b); }

size_t FindText(std::string_view haystack, std::string_view needle, size_t from) {
  return UpperCase(haystack).find(UpperCase(needle), from);
}

size_t CharCount(std::string_view s) {
  size_t pos = 0, n = 0;
  while (pos < s.size()) {
    DecodeUtf8(s, pos);
    ++n;
  }
  return n;
}

std::string CharCopy(std::string_view s, size_t index, size_t count) {
  // For ("ñandú", 1, 3) `begin` is 2, because ñ takes two bytes, and the result is "and". An index
  // past the end gives s.size(), which substr accepts.
  const size_t begin = ByteOffset(s, index);
  const std::string_view rest = s.substr(begin);
  return std::string(rest.substr(0, ByteOffset(rest, count)));
}

std::string CharLeft(std::string_view s, size_t count) { return CharCopy(s, 0, count); }

std::string CharRight(std::string_view s, size_t count) {
  const size_t n = CharCount(s);
  // The comparison also keeps n - count from wrapping around below zero.
  return n <= count ? std::string(s) : CharCopy(s, n - count, count);
}

std::string PercentEncode(std::string_view s, std::string_view plain) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Goes byte by byte, so "ñ" (C3 B1) becomes "%C3%B1"; unsigned bytes keep c >> 4 within 0 to 15.
  for (const unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        plain.find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace quorix

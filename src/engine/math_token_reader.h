#pragma once
// Pieces of the token reader of TMathParser that the parse loop inlines. Internal to the
// evaluator.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/math_extended.h"
#include "engine/math_functions.h"
#include "engine/math_parser.h"

namespace quorix::math_tokens {

constexpr std::size_t kMaxNumberLength = 80;
constexpr int kMaxExponentDigits = 4;
constexpr int kMaxExactDigits = 19;  // every integer of 19 digits fits the 64-bit significand

inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// What the first character of a token starts. The single-character tokens have the values of
// their TokenTypes.
enum class Start : uint8_t {
  Plus,
  Minus,
  Times,
  Divide,
  Expo,
  OParen,
  CParen,
  Number,
  Word,
  Err,
  Bad,
  Blank
};
static_assert(static_cast<int>(Start::CParen) == static_cast<int>(TMathParser::TokenTypes::CParen));

constexpr std::array<Start, 256> MakeStarts() {
  std::array<Start, 256> table{};
  for (int c = 0; c < 256; ++c) {
    Start start = Start::Bad;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) start = Start::Word;
    if ((c >= '0' && c <= '9') || c == '.') start = Start::Number;
    switch (c) {
      case '+': start = Start::Plus; break;
      case '-': start = Start::Minus; break;
      case '*': start = Start::Times; break;
      case '/': start = Start::Divide; break;
      case '^': start = Start::Expo; break;
      case '(': start = Start::OParen; break;
      case ')': start = Start::CParen; break;
      case '!': start = Start::Err; break;
      case ' ': start = Start::Blank; break;
      default: break;
    }
    table[c] = start;
  }
  return table;
}
constexpr std::array<Start, 256> kStarts = MakeStarts();

// Characters of words: kName for letters, digits and "_" (function names are runs of these),
// kDot for "." (which identifiers may contain as well).
constexpr uint8_t kName = 1;
constexpr uint8_t kDot = 2;
constexpr std::array<uint8_t, 256> MakeWordChars() {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
      table[c] = kName;
    if (c == '.') table[c] = kDot;
  }
  return table;
}
constexpr std::array<uint8_t, 256> kWordChars = MakeWordChars();

// Reads the word at `p` (a letter) of a text that ends in a NUL: no word character is one, so
// the scans need no bound. The longest run of letters, digits and "_" that is a function name
// gives its index, `after` past it. Otherwise -1 and `after` past the identifier: the longest
// run of letters, digits, "_" and ".".
inline __attribute__((always_inline)) int ReadWord(const char* p, const char*& after) {
  const char* q = p;
  while (kWordChars[static_cast<unsigned char>(*q)] == kName) ++q;
  const std::size_t length = static_cast<std::size_t>(q - p);
  if (length - 2 <= math_functions::kMaxNameLength - 2) {  // 2 to 5 characters
    // The run in upper case, packed as the function table packs names. Clearing bit 5 makes a
    // letter upper case; digits and "_" become bytes that no name contains.
    uint64_t key = 0;
    for (const char* c = p; c < q; ++c) key = key << 8 | (static_cast<unsigned char>(*c) & 0xDF);
    const int function = math_functions::Find(key, length);
    if (function >= 0) {
      after = q;
      return function;
    }
  }
  while (kWordChars[static_cast<unsigned char>(*q)] != 0) ++q;
  after = q;
  return -1;
}

// Converts the decimal text of a number under the "C" locale, so the decimal separator is "."
// whatever the user's locale. False when the text is no number or out of the extended range.
bool ConvertSlowly(const char* text, std::size_t length, long double& value);

// Powers of ten that the extended format holds exactly (5^27 still fits 64 bits), in the
// integer form of math_extended.
constexpr int kMaxExactPower = 27;
constexpr std::array<math_extended::Ext, kMaxExactPower + 1> MakeExactPowers() {
  std::array<math_extended::Ext, kMaxExactPower + 1> powers{};
  uint64_t five = 1;
  for (int k = 0; k <= kMaxExactPower; ++k) {  // 10^k = 5^k * 2^k
    const math_extended::Ext f = math_extended::FromUnsigned(five);
    powers[k] = math_extended::Ext{f.significand, f.signExponent + static_cast<uint64_t>(k)};
    five *= 5;
  }
  return powers;
}
constexpr std::array<math_extended::Ext, kMaxExactPower + 1> kExactPowers = MakeExactPowers();

enum class NumberKind { Point, Number, Unconvertible };

// Reads the number starting at `p` (a digit or "."), in a text that ends at `end` in a NUL:
// the longest run of digits with at most one ".", then "E"/"e", an optional sign and at most
// four digits; at most 80 characters in all. Sets `after` past it and `value` to its value (0
// when it does not convert). A "." alone is NumberKind::Point and moves nothing.
inline __attribute__((always_inline)) NumberKind ReadNumber(const char* p, const char* end,
                                                            const char*& after,
                                                            math_extended::Ext& value) {
  using math_extended::Ext;
  {
    // The common case: at most kMaxFastDigits digits, then neither a digit, a "." nor an
    // exponent. The NUL at the end stops the run. Such a run is its own significand, exact in a
    // 64-bit integer, with no scale.
    constexpr std::ptrdiff_t kMaxFastDigits = 18;
    const char* q = p;
    uint64_t significand = 0;
    while (IsDigit(static_cast<unsigned char>(*q)) && q - p < kMaxFastDigits) {
      significand = significand * 10 + static_cast<unsigned>(*q - '0');
      ++q;
    }
    const unsigned char next = static_cast<unsigned char>(*q);
    if (q != p && !IsDigit(next) && next != '.' && (next | 0x20) != 'e') {
      after = q;
      value = math_extended::FromUnsigned(significand);
      return NumberKind::Number;
    }
  }
  const char* limit =
      end - p > static_cast<std::ptrdiff_t>(kMaxNumberLength) ? p + kMaxNumberLength : end;
  const char* q = p;
  uint64_t significand = 0;
  int significantDigits = 0;
  int scale = 0;  // the value is significand * 10^scale
  bool point = false;
  bool anyDigit = false;
  bool exact = true;
  for (; q < limit; ++q) {
    const unsigned char c = static_cast<unsigned char>(*q);
    if (IsDigit(c)) {
      anyDigit = true;
      if (significand == 0 && c == '0') {
        if (point) --scale;
      } else if (significantDigits < kMaxExactDigits) {
        significand = significand * 10 + (c - '0');
        ++significantDigits;
        if (point) --scale;
      } else {
        exact = false;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) {
    after = p;
    return NumberKind::Point;
  }
  value = Ext{0, 0};
  if (q < limit && (*q == 'E' || *q == 'e')) {
    ++q;
    bool negative = false;
    if (q < limit && (*q == '+' || *q == '-')) negative = *q++ == '-';
    int exponent = 0;
    int exponentDigits = 0;
    while (q < limit && exponentDigits < kMaxExponentDigits &&
           IsDigit(static_cast<unsigned char>(*q))) {
      exponent = exponent * 10 + (*q++ - '0');
      ++exponentDigits;
    }
    if (exponentDigits == 0) {
      after = q;
      return NumberKind::Unconvertible;
    }
    scale += negative ? -exponent : exponent;
  }
  after = q;
  // The exact cases take one rounding, as a product or quotient of two exact values.
  const bool converted = (significand == 0 && exact) ||
                         (exact && scale >= 0 && scale <= kMaxExactPower &&
                          math_extended::Multiply(math_extended::FromUnsigned(significand),
                                                  kExactPowers[scale], value)) ||
                         (exact && scale < 0 && -scale <= kMaxExactPower &&
                          math_extended::Divide(math_extended::FromUnsigned(significand),
                                                kExactPowers[-scale], value));
  if (!converted) {
    long double slow = 0;
    if (!ConvertSlowly(p, static_cast<std::size_t>(q - p), slow)) {
      value = Ext{0, 0};
      return NumberKind::Unconvertible;
    }
    value = math_extended::FromLongDouble(slow);
  }
  return NumberKind::Number;
}

}  // namespace quorix::math_tokens

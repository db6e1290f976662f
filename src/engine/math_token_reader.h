#pragma once
// Pieces of the token reader of TMathParser that the parse loop inlines. Internal to the
// evaluator.

#include <algorithm>
#include <cstddef>
#include <array>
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
enum class Start : uint8_t { Plus, Minus, Times, Divide, Expo, OParen, CParen, Number, Word, Err, Bad, Blank };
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
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') table[c] = kName;
    if (c == '.') table[c] = kDot;
  }
  return table;
}
constexpr std::array<uint8_t, 256> kWordChars = MakeWordChars();

// Reads the word at `start` (a letter) of the text `s`, which ends in a NUL (as a std::string
// does): no word character is one, so the scans need no bound. The longest run of letters,
// digits and "_" that is a function name gives its index, `end` past it. Otherwise -1 and `end`
// past the identifier: the longest run of letters, digits, "_" and ".".
inline int ReadWord(const char* s, std::size_t start, std::size_t& end) {
  std::size_t p = start;
  while (kWordChars[static_cast<unsigned char>(s[p])] == kName) ++p;
  int function = -1;
  if (p - start <= math_functions::kMaxNameLength) {
    // The run in upper case, packed as the function table packs names. Clearing bit 5 makes a
    // letter upper case; digits and "_" become bytes that no name contains.
    uint64_t key = 0;
    for (std::size_t i = start; i < p; ++i) key = key << 8 | (static_cast<unsigned char>(s[i]) & 0xDF);
    function = math_functions::Find(key, p - start);
  }
  if (function < 0) {
    while (kWordChars[static_cast<unsigned char>(s[p])] != 0) ++p;
  }
  end = p;
  return function;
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
  for (int k = 0; k <= kMaxExactPower; ++k) {
    const int shift = __builtin_clzll(five);
    powers[k] = math_extended::Ext{five << shift, math_extended::kBias + 63 - static_cast<uint64_t>(shift) + k};
    five *= 5;
  }
  return powers;
}
constexpr std::array<math_extended::Ext, kMaxExactPower + 1> kExactPowers = MakeExactPowers();

enum class NumberKind { Point, Number, Unconvertible };

// Reads the number starting at `start` (a digit or "."): the longest run of digits with at most
// one ".", then "E"/"e", an optional sign and at most four digits; at most 80 characters in all.
// Sets `end` past it and writes its value into the 16-byte value `slot` (0 when it does not
// convert), with integer stores. A "." alone is NumberKind::Point and moves nothing.
inline __attribute__((always_inline)) NumberKind ReadNumber(const char* s, std::size_t n, std::size_t start, std::size_t& end, long double* slot) {
  using math_extended::Ext;
  {
    // The common case: at most kMaxFastDigits digits, then neither a digit, a "." nor an
    // exponent. The text ends in a NUL, which stops the run. Such a run is its own significand,
    // exact in a signed 64-bit integer, with no scale.
    constexpr std::size_t kMaxFastDigits = 18;
    std::size_t p = start;
    uint64_t significand = 0;
    while (IsDigit(static_cast<unsigned char>(s[p])) && p - start < kMaxFastDigits) {
      significand = significand * 10 + static_cast<unsigned>(s[p] - '0');
      ++p;
    }
    const unsigned char next = static_cast<unsigned char>(s[p]);
    if (p != start && !IsDigit(next) && next != '.' && (next | 0x20) != 'e') {
      end = p;
      math_extended::Store(slot, math_extended::FromUnsigned(significand));
      return NumberKind::Number;
    }
  }
  const std::size_t limit = std::min(n, start + kMaxNumberLength);
  std::size_t p = start;
  uint64_t significand = 0;
  int significantDigits = 0;
  int scale = 0;  // the value is significand * 10^scale
  bool point = false;
  bool anyDigit = false;
  bool exact = true;
  for (; p < limit; ++p) {
    const unsigned char c = static_cast<unsigned char>(s[p]);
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
    end = start;
    return NumberKind::Point;
  }
  if (p < limit && (s[p] == 'E' || s[p] == 'e')) {
    ++p;
    bool negative = false;
    if (p < limit && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
    int exponent = 0;
    int exponentDigits = 0;
    while (p < limit && exponentDigits < kMaxExponentDigits && IsDigit(static_cast<unsigned char>(s[p]))) {
      exponent = exponent * 10 + (s[p++] - '0');
      ++exponentDigits;
    }
    if (exponentDigits == 0) {
      end = p;
      math_extended::Store(slot, Ext{0, 0});
      return NumberKind::Unconvertible;
    }
    scale += negative ? -exponent : exponent;
  }
  end = p;
  // The exact cases take one rounding, as a product or quotient of two exact values.
  Ext value{0, 0};
  const bool converted =
      (significand == 0 && exact) ||
      (exact && scale >= 0 && scale <= kMaxExactPower &&
       math_extended::Multiply(math_extended::FromUnsigned(significand), kExactPowers[scale], value)) ||
      (exact && scale < 0 && -scale <= kMaxExactPower &&
       math_extended::Divide(math_extended::FromUnsigned(significand), kExactPowers[-scale], value));
  if (!converted) {
    long double slow = 0;
    if (!ConvertSlowly(s + start, p - start, slow)) {
      math_extended::Store(slot, Ext{0, 0});
      return NumberKind::Unconvertible;
    }
    value = math_extended::FromLongDouble(slow);
  }
  math_extended::Store(slot, value);
  return NumberKind::Number;
}

}  // namespace quorix::math_tokens

// The token reader of TMathParser: one token from Position per call, without allocating.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "engine/math_functions.h"
#include "engine/math_parser.h"

namespace quorix {
namespace {

constexpr std::size_t kMaxNumberLength = 80;
constexpr int kMaxExponentDigits = 4;
constexpr int kMaxExactDigits = 19;  // every integer of 19 digits fits the 64-bit significand

// Powers of ten that the extended format holds exactly (5^27 still fits 64 bits).
constexpr long double kExactPowers[] = {1E0L,  1E1L,  1E2L,  1E3L,  1E4L,  1E5L,  1E6L,
                                        1E7L,  1E8L,  1E9L,  1E10L, 1E11L, 1E12L, 1E13L,
                                        1E14L, 1E15L, 1E16L, 1E17L, 1E18L, 1E19L, 1E20L,
                                        1E21L, 1E22L, 1E23L, 1E24L, 1E25L, 1E26L, 1E27L};
constexpr int kMaxExactPower = 27;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsWordChar(unsigned char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Converts the decimal text of a number with the C library under the "C" locale, so the
// decimal separator is "." whatever the user's locale. False when the text is no number or
// out of the extended range.
bool ConvertSlowly(const char* text, std::size_t length, long double& value) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  char buffer[kMaxNumberLength + 2];
  std::size_t used = 0;
  if (text[0] == '.') buffer[used++] = '0';
  std::memcpy(buffer + used, text, length);
  used += length;
  buffer[used] = '\0';
  char* end = nullptr;
  value = strtold_l(buffer, &end, cLocale);
  return end == buffer + used && std::isfinite(value);
}

}  // namespace

void TMathParser::NextToken() {
  const char* s = FInput.data();
  const std::size_t n = FInput.size();
  std::size_t p = FPosition - 1;
  while (p < n && s[p] == ' ') ++p;
  FPosition = p + 1;
  TokenLen = 0;
  if (p >= n) {
    TokenType = TokenTypes::EOL;
    return;
  }
  const unsigned char c = static_cast<unsigned char>(s[p]);
  TokenTypes single;
  switch (c) {
    case '+': single = TokenTypes::Plus; break;
    case '-': single = TokenTypes::Minus; break;
    case '*': single = TokenTypes::Times; break;
    case '/': single = TokenTypes::Divide; break;
    case '^': single = TokenTypes::Expo; break;
    case '(': single = TokenTypes::OParen; break;
    case ')': single = TokenTypes::CParen; break;
    case '!': TokenType = TokenTypes::ERR; return;
    default:
      if (IsDigit(c) || c == '.') {
        ReadNumber(p);
      } else if (IsLetter(c)) {
        ReadWord(p);
      } else {
        TokenType = TokenTypes::Bad;  // Position stays on the character
      }
      return;
  }
  TokenType = single;
  TokenLen = 1;
  FPosition = p + 2;
}

// The longest run of digits with at most one ".", then "E"/"e", an optional sign and at most
// four digits; at most 80 characters in all.
void TMathParser::ReadNumber(std::size_t start) {
  const char* s = FInput.data();
  const std::size_t limit = std::min(FInput.size(), start + kMaxNumberLength);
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
  if (!anyDigit) {  // "." alone
    TokenType = TokenTypes::Bad;
    return;
  }
  bool converts = true;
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
    converts = exponentDigits > 0;
    scale += negative ? -exponent : exponent;
  }
  long double value = 0;
  if (!converts) {
    MathError = true;
  } else if (significand == 0 && exact) {
    value = 0;
  } else if (exact && scale >= 0 && scale <= kMaxExactPower) {
    value = static_cast<long double>(significand) * kExactPowers[scale];  // one rounding
  } else if (exact && scale < 0 && -scale <= kMaxExactPower) {
    value = static_cast<long double>(significand) / kExactPowers[-scale];  // one rounding
  } else if (!ConvertSlowly(s + start, p - start, value)) {
    MathError = true;
    value = 0;
  }
  TokenType = TokenTypes::Num;
  CurrToken.Value = value;
  TokenLen = p - start;
  FPosition = p + 1;
}

// A function name when the run of letters, digits and "_" is one; otherwise an identifier
// (letters, digits, "_" and "."), resolved through OnGetVar.
void TMathParser::ReadWord(std::size_t start) {
  const char* s = FInput.data();
  const std::size_t n = FInput.size();
  std::size_t p = start;
  while (p < n && IsWordChar(static_cast<unsigned char>(s[p]))) ++p;
  const std::size_t wordLength = p - start;
  if (wordLength <= 5) {
    char upper[5];
    for (std::size_t i = 0; i < wordLength; ++i) upper[i] = Upper(s[start + i]);
    const int function = math_functions::Find(std::string_view(upper, wordLength));
    if (function >= 0) {
      TokenType = TokenTypes::Func;
      std::memset(CurrToken.FuncName, 0, sizeof CurrToken.FuncName);
      std::memcpy(CurrToken.FuncName, upper, wordLength);
      TokenLen = wordLength;
      FPosition = p + 1;
      return;
    }
  }
  while (p < n && (IsWordChar(static_cast<unsigned char>(s[p])) || s[p] == '.')) ++p;
  FPosition = p + 1;
  TokenType = TokenTypes::Bad;
  if (!FOnGetVar) return;
  long double value = 0;
  bool found = false;
  FOnGetVar(*this, std::string_view(s + start, p - start), value, found);
  if (found) {
    TokenType = TokenTypes::Num;
    CurrToken.Value = value;
    TokenLen = p - start;
  }
}

}  // namespace quorix

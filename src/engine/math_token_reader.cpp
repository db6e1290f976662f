// The parts of the token reader of TMathParser that leave the parse loop: words (function names
// and identifiers, resolved through OnGetVar) and numbers the exact path cannot convert.
#include "engine/math_token_reader.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "engine/math_functions.h"
#include "engine/math_parser.h"

namespace quorix {

bool math_tokens::ConvertSlowly(const char* text, std::size_t length, long double& value) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  char buffer[kMaxNumberLength + 2];
  std::size_t used = 0;
  if (text[0] == '.') buffer[used++] = '0';  // converted as if "0" stood in front
  std::memcpy(buffer + used, text, length);
  used += length;
  buffer[used] = '\0';
  char* end = nullptr;
  value = strtold_l(buffer, &end, cLocale);
  return end == buffer + used && std::isfinite(value);
}

// A function name when the run of letters, digits and "_" is one; otherwise an identifier
// (letters, digits, "_" and "."), taken as written and resolved through OnGetVar into `slot`.
TMathParser::TokenTypes TMathParser::ReadWord(std::size_t start, std::size_t& end, TokenRec& slot) {
  using math_tokens::IsWordChar;
  const char* s = FInput.data();
  const std::size_t n = FInput.size();
  std::size_t p = start;
  while (p < n && IsWordChar(static_cast<unsigned char>(s[p]))) ++p;
  const std::size_t wordLength = p - start;
  if (wordLength <= 5) {
    char upper[5];
    for (std::size_t i = 0; i < wordLength; ++i) {
      const char c = s[start + i];
      upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (math_functions::Find(std::string_view(upper, wordLength)) >= 0) {
      std::memset(CurrToken.FuncName, 0, sizeof CurrToken.FuncName);
      std::memcpy(CurrToken.FuncName, upper, wordLength);
      end = p;
      return TokenTypes::Func;
    }
  }
  while (p < n && (IsWordChar(static_cast<unsigned char>(s[p])) || s[p] == '.')) ++p;
  end = p;
  if (!FOnGetVar) return TokenTypes::Bad;
  FPosition = p + 1;
  slot.Value = 0;
  bool found = false;
  FOnGetVar(*this, std::string_view(s + start, p - start), slot.Value, found);
  return found ? TokenTypes::Num : TokenTypes::Bad;
}

}  // namespace quorix

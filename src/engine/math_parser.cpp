// The shift-reduce loop of TMathParser: shifts and reductions driven by the state table.
#include "engine/math_parser.h"

#include <cmath>
#include <cstring>

#include "engine/math_functions.h"
#include "engine/math_parser_tables.h"
#include "engine/math_token_reader.h"
#include "platform/error.h"

namespace quorix {
namespace {

constexpr long double kMaxPowerLog = 11356.0L;  // e^11356 is still inside the extended range

// The power base^exponent through logarithms: the base must be positive and the result inside
// the extended range.
long double Power(long double base, long double exponent, bool& mathError) {
  if (!(base > 0)) {
    mathError = true;
    return 0;
  }
  const long double product = math_functions::Ln(base) * exponent;
  if (!(product >= -kMaxPowerLog && product <= kMaxPowerLog)) {
    mathError = true;
    return 0;
  }
  return math_functions::Exp(product);
}

// An arithmetic result that left the extended range (or is no number) is a calculation error.
long double Checked(long double value, bool& mathError) {
  if (std::isfinite(value)) return value;
  mathError = true;
  return 0;
}

// Reduces by a rule of more than one symbol: pops its entries, computes its value into the place
// of the first popped one and gives that entry the state of the goto table. Rules of one symbol
// are taken by the loop through the unit-run table; 11 and 13 exist in the numbering only.
inline void ReduceRule(TMathParser::TokenRec* stack, int& top, int rule, bool& mathError) {
  TMathParser::TokenRec* end = stack + top;  // end[-1] is the entry on top
  long double value = 0;
  int pops = 3;
  switch (rule) {
    case 1: value = Checked(end[-3].Value + end[-1].Value, mathError); break;
    case 2: value = Checked(end[-3].Value - end[-1].Value, mathError); break;
    case 4: value = Checked(end[-3].Value * end[-1].Value, mathError); break;
    case 5:
      if (end[-1].Value == 0) {
        mathError = true;
      } else {
        value = Checked(end[-3].Value / end[-1].Value, mathError);
      }
      break;
    case 7: value = Power(end[-3].Value, end[-1].Value, mathError); break;
    case 9: value = -end[-1].Value; pops = 2; break;
    case 14: value = end[-2].Value; break;
    case 16: {
      const char* name = end[-4].FuncName;
      const int function = math_functions::Find(std::string_view(name, strnlen(name, 5)));
      value = math_functions::Apply(function, end[-2].Value, mathError);
      pops = 4;
      break;
    }
    default: throw Error("Invalid reduction");
  }
  top -= pops - 1;
  stack[top - 1].Value = value;
  stack[top - 1].State = math_tables::kGotos[rule][stack[top - 2].State];
}

}  // namespace

void TMathParser::Parse() {
  using math_tables::Act;
  using T = TokenTypes;
  // Working state in locals; written back to the members when Parse ends.
  int top = 1;  // StackTop
  Stack[0].State = 0;  // the bottom entry; the stack always has room for it
  std::size_t pos = 0;  // Position - 1
  T token = T::EOL;
  std::size_t length = 0;  // TokenLen
  ErrorRange error = 0;
  bool mathError = false;
  TokenRec* number = &CurrToken;  // where the value of the current Num token is
  const char* s = FInput.data();
  std::size_t n = FInput.size();

  // Reads one token from pos.
  const auto read = [&]() __attribute__((always_inline)) {
    while (pos < n && s[pos] == ' ') ++pos;
    length = 0;
    if (pos >= n) {
      token = T::EOL;
      return;
    }
    const unsigned char c = static_cast<unsigned char>(s[pos]);
    switch (c) {
      case '+': token = T::Plus; break;
      case '-': token = T::Minus; break;
      case '*': token = T::Times; break;
      case '/': token = T::Divide; break;
      case '^': token = T::Expo; break;
      case '(': token = T::OParen; break;
      case ')': token = T::CParen; break;
      case '!': token = T::ERR; return;  // length 0
      default: {
        number = top < kStackSize ? &Stack[top] : &CurrToken;
        std::size_t end = pos;
        if (math_tokens::IsDigit(c) || c == '.') {
          switch (math_tokens::ReadNumber(s, n, pos, end, number->Value)) {
            case math_tokens::NumberKind::Point: token = T::Bad; return;
            case math_tokens::NumberKind::Unconvertible: mathError = true; break;
            case math_tokens::NumberKind::Number: break;
          }
          token = T::Num;
        } else if (math_tokens::IsLetter(c)) {
          StackTop = top;
          FPosition = pos + 1;
          token = ReadWord(pos, end, *number);
          s = FInput.data();  // the handler may have changed the formula
          n = FInput.size();
          if (token == T::Bad) {  // unknown name: length 0, Position past it
            pos = end;
            return;
          }
        } else {
          token = T::Bad;  // Position stays on the character
          return;
        }
        length = end - pos;
        pos = end;
        return;
      }
    }
    length = 1;
    ++pos;
  };

  read();
  for (;;) {
    TokenRec& entry = Stack[top - 1];
    const int kind = static_cast<int>(token);
    math_tables::Action action = math_tables::kActions[entry.State][kind];
    if (action.act == Act::Reduce && math_tables::IsUnitRule(action.arg)) {
      entry.State = math_tables::kUnitRuns[Stack[top - 2].State][entry.State][kind];
      action = math_tables::kActions[entry.State][kind];
    }
    if (action.act == Act::Shift) {
      CurrToken.State = action.arg;
      if (top == kStackSize) {
        error = kErrStackFull;  // the next token is read all the same
      } else {
        TokenRec& pushed = Stack[top++];
        pushed.State = action.arg;
        if (token == T::Num) {
          if (number != &pushed) pushed.Value = number->Value;
        } else if (token == T::Func) {
          std::memcpy(pushed.FuncName, CurrToken.FuncName, sizeof pushed.FuncName);
        }
      }
      read();
      if (error != 0) break;
    } else if (action.act == Act::Reduce) {
      ReduceRule(Stack, top, action.arg, mathError);
    } else if (action.act == Act::Accept) {
      break;
    } else if (action.act == Act::Error) {
      error = action.arg;
      pos -= length;
      break;
    } else if (action.act == Act::Stop) {
      mathError = true;
      break;
    } else {
      StackTop = top;
      FPosition = pos + 1;
      throw Error("Bad token state");
    }
  }

  StackTop = top;
  FPosition = pos + 1;
  TokenType = token;
  TokenLen = length;
  FTokenError = error;
  if (error != 0 && FOnParseError) FOnParseError(*this, error);
  if (!mathError && error == 0) Checked(Stack[top - 1].Value, mathError);
  MathError = mathError;
  if (mathError || error != 0) {
    FParseError = true;
    FParseValue = 0;
  } else {
    FParseError = false;
    FParseValue = Stack[top - 1].Value;
  }
}

}  // namespace quorix

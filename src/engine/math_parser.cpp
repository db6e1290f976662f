// The shift-reduce loop of TMathParser: shifts and reductions driven by the state table.
#include "engine/math_parser.h"

#include <cmath>
#include <cstring>

#include "engine/math_functions.h"
#include "engine/math_parser_tables.h"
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

}  // namespace

// Pushes the current token with the target state. Only the part of the entry the token uses is
// copied: the value of a number, the name of a function.
// Pushing onto a full stack is syntax error 1; the next token is read all the same.
void TMathParser::Shift(uint8_t state) {
  CurrToken.State = state;
  if (StackTop == kStackSize) {
    FTokenError = kErrStackFull;
  } else {
    TokenRec& entry = Stack[StackTop++];
    entry.State = state;
    if (TokenType == TokenTypes::Num) {
      if (FNumber != &entry) entry.Value = FNumber->Value;
    } else if (TokenType == TokenTypes::Func) {
      std::memcpy(entry.FuncName, CurrToken.FuncName, sizeof entry.FuncName);
    }
  }
  NextToken();
}

void TMathParser::Fail(ErrorRange code) {
  FTokenError = code;
  FPosition -= TokenLen;
}

// Pops the entries of the rule and pushes the left side with the rule's value. The entry of the
// left side takes the place of the first popped one, so a rule of one symbol only changes the
// state of the top entry.
void TMathParser::Reduce(int rule) {
  int pops = 1;
  switch (rule) {
    case 3: case 6: case 8: case 10: case 12: case 15: break;
    case 1: case 2: case 4: case 5: case 7: case 9: case 14: case 16: {
      TokenRec* top = Stack + StackTop;  // top[-1] is the entry on top
      long double value = 0;
      switch (rule) {
        case 1: value = Checked(top[-3].Value + top[-1].Value, MathError); pops = 3; break;
        case 2: value = Checked(top[-3].Value - top[-1].Value, MathError); pops = 3; break;
        case 4: value = Checked(top[-3].Value * top[-1].Value, MathError); pops = 3; break;
        case 5:
          if (top[-1].Value == 0) {
            MathError = true;
          } else {
            value = Checked(top[-3].Value / top[-1].Value, MathError);
          }
          pops = 3;
          break;
        case 7: value = Power(top[-3].Value, top[-1].Value, MathError); pops = 3; break;
        case 9: value = -top[-1].Value; pops = 2; break;
        case 14: value = top[-2].Value; pops = 3; break;
        default: {  // 16
          const char* name = top[-4].FuncName;
          const int function = math_functions::Find(std::string_view(name, strnlen(name, 5)));
          value = math_functions::Apply(function, top[-2].Value, MathError);
          pops = 4;
          break;
        }
      }
      top[-pops].Value = value;
      break;
    }
    default: throw Error("Invalid reduction");
  }
  StackTop -= pops - 1;
  Stack[StackTop - 1].State = math_tables::kGotos[rule][Stack[StackTop - 2].State];
}

void TMathParser::Parse() {
  using math_tables::Act;
  FPosition = 1;
  StackTop = 0;
  FTokenError = 0;
  MathError = false;
  FParseError = false;
  Stack[0].State = 0;  // the bottom entry; the stack always has room for it
  StackTop = 1;
  NextToken();
  bool done = false;
  while (!done && FTokenError == 0) {
    TokenRec& top = Stack[StackTop - 1];
    const int token = static_cast<int>(TokenType);
    math_tables::Action action = math_tables::kActions[top.State][token];
    if (action.act == Act::Reduce && math_tables::IsUnitRule(action.arg)) {
      top.State = math_tables::kUnitRuns[Stack[StackTop - 2].State][top.State][token];
      action = math_tables::kActions[top.State][token];
    }
    switch (action.act) {
      case Act::Shift: Shift(action.arg); break;
      case Act::Reduce: Reduce(action.arg); break;
      case Act::Accept: done = true; break;
      case Act::Error: Fail(action.arg); break;
      case Act::Stop:
        MathError = true;
        done = true;
        break;
      case Act::BadState: throw Error("Bad token state");
    }
  }
  if (FTokenError != 0 && FOnParseError) FOnParseError(*this, FTokenError);
  if (!MathError && FTokenError == 0) Checked(Stack[StackTop - 1].Value, MathError);
  if (MathError || FTokenError != 0) {
    FParseError = true;
    FParseValue = 0;
  } else {
    FParseError = false;
    FParseValue = Stack[StackTop - 1].Value;
  }
}

}  // namespace quorix

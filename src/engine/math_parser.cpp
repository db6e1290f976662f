// The shift-reduce loop of TMathParser: state table, reductions and goto table.
#include "engine/math_parser.h"

#include <cmath>
#include <cstring>

#include "engine/math_functions.h"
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
  const long double product = std::log(base) * exponent;
  if (!(product >= -kMaxPowerLog && product <= kMaxPowerLog)) {
    mathError = true;
    return 0;
  }
  return std::exp(product);
}

// An arithmetic result that left the extended range (or is no number) is a calculation error.
long double Checked(long double value, bool& mathError) {
  if (std::isfinite(value)) return value;
  mathError = true;
  return 0;
}

}  // namespace

void TMathParser::Push(const TokenRec& token) {
  if (StackTop == kStackSize) {
    FTokenError = kErrStackFull;
    return;
  }
  Stack[StackTop++] = token;
}

void TMathParser::Shift(uint8_t state) {
  CurrToken.State = state;
  Push(CurrToken);
  NextToken();
}

void TMathParser::Fail(ErrorRange code) {
  FTokenError = code;
  FPosition -= TokenLen;
}

uint8_t TMathParser::GotoState(int rule, uint8_t from) {
  switch (rule) {
    case 1: case 2: case 3:  // Expr
      switch (from) {
        case 0: return 1;
        case 9: return 19;
        case 20: return 28;
      }
      break;
    case 4: case 5: case 6:  // Term
      switch (from) {
        case 0: case 9: case 20: return 2;
        case 12: return 21;
        case 13: return 22;
      }
      break;
    case 7: case 8:  // Factor
      switch (from) {
        case 0: case 9: case 12: case 13: case 20: return 3;
        case 14: return 23;
        case 15: return 24;
        case 16: return 25;
      }
      break;
    case 9: case 10:  // Signed
      return 4;
    case 11: case 12:  // Atom
      return from == 5 ? 17 : 6;
    case 13: case 14: case 15: case 16:  // Primary
      return 8;
  }
  return 18;  // no such transition: the loop reports the bad state
}

void TMathParser::Reduce(int rule) {
  TokenRec* top = Stack + StackTop;  // top[-1] is the entry on top
  long double value = 0;
  int pops = 1;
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
    case 3: case 6: case 8: case 10: case 12: case 15: value = top[-1].Value; break;
    case 14: value = top[-2].Value; pops = 3; break;
    case 16: {
      const char* name = top[-4].FuncName;
      const int function = math_functions::Find(std::string_view(name, strnlen(name, 5)));
      value = math_functions::Apply(function, top[-2].Value, MathError);
      pops = 4;
      break;
    }
    default: throw Error("Invalid reduction");
  }
  StackTop -= pops;
  TokenRec reduced;
  reduced.State = GotoState(rule, Stack[StackTop - 1].State);
  reduced.Value = value;
  Push(reduced);
}

void TMathParser::Parse() {
  using T = TokenTypes;
  FPosition = 1;
  StackTop = 0;
  FTokenError = 0;
  MathError = false;
  FParseError = false;
  TokenRec first;
  first.State = 0;
  Push(first);
  NextToken();
  bool done = false;
  while (!done && FTokenError == 0) {
    switch (Stack[StackTop - 1].State) {
      case 0: case 9: case 12: case 13: case 14: case 15: case 16: case 20:  // an operand starts
        switch (TokenType) {
          case T::Num: Shift(10); break;
          case T::Func: Shift(11); break;
          case T::Minus: Shift(5); break;
          case T::OParen: Shift(9); break;
          case T::ERR: MathError = true; done = true; break;
          default: Fail(kErrOperand); break;
        }
        break;
      case 1:
        switch (TokenType) {
          case T::EOL: done = true; break;
          case T::Plus: Shift(12); break;
          case T::Minus: Shift(13); break;
          default: Fail(kErrOperator); break;
        }
        break;
      case 2: case 21: case 22:
        switch (TokenType) {
          case T::Times: Shift(14); break;
          case T::Divide: Shift(15); break;
          default: {
            const uint8_t state = Stack[StackTop - 1].State;
            Reduce(state == 2 ? 3 : state == 21 ? 1 : 2);
            break;
          }
        }
        break;
      case 3: Reduce(6); break;
      case 4:
        if (TokenType == T::Expo) {
          Shift(16);
        } else {
          Reduce(8);
        }
        break;
      case 5:
        switch (TokenType) {
          case T::Num: Shift(10); break;
          case T::Func: Shift(11); break;
          case T::OParen: Shift(9); break;
          default: Fail(kErrOperand); break;
        }
        break;
      case 6: Reduce(10); break;
      case 7: Reduce(13); break;
      case 8: Reduce(12); break;
      case 10: Reduce(15); break;
      case 11:
        if (TokenType == T::OParen) {
          Shift(20);
        } else {
          Fail(kErrOpenParen);
        }
        break;
      case 17: Reduce(9); break;
      case 19: case 28:
        switch (TokenType) {
          case T::Plus: Shift(12); break;
          case T::Minus: Shift(13); break;
          case T::CParen: Shift(Stack[StackTop - 1].State == 19 ? 27 : 29); break;
          default: Fail(kErrCloseParen); break;
        }
        break;
      case 23: Reduce(4); break;
      case 24: Reduce(5); break;
      case 25: Reduce(7); break;
      case 26: Reduce(11); break;
      case 27: Reduce(14); break;
      case 29: Reduce(16); break;
      default: throw Error("Bad token state");  // state 18 and anything the tables never make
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

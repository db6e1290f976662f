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

}  // namespace

void TMathParser::Parse() {
  using math_tables::Act;
  using math_tokens::Start;
  using T = TokenTypes;
  // The stack: entry i has the state states[i + 1] and, for numbers and reduced expressions,
  // the value values[i]; a function entry keeps its function in functions[i]. states[0] is a
  // guard below the bottom entry, whose actions never look at it. A number is read straight into
  // the slot the shift will push it to; values[kStackSize] takes it when the stack is full.
  uint8_t states[kStackSize + 1];
  long double values[kStackSize + 1];
  uint8_t functions[kStackSize];
  int top = 1;  // entries in use
  states[0] = 0;
  states[1] = 0;  // the bottom entry
  std::size_t pos = 0;  // Position - 1
  T token = T::EOL;
  std::size_t length = 0;  // TokenLen
  int function = 0;        // of the current Func token
  ErrorRange error = 0;
  bool mathError = false;
  const char* s = FInput.data();
  std::size_t n = FInput.size();

  // Reads one token from pos.
  const auto read = [&]() __attribute__((always_inline)) {
    // The formula ends in a NUL (it is a std::string), a Bad character that stops every scan;
    // at the end of the text it means EOL. Past the end (the handler shortened the formula)
    // nothing is read.
    if (pos >= n) {
      token = T::EOL;
      length = 0;
      return;
    }
    Start start;
    while ((start = math_tokens::kStarts[static_cast<unsigned char>(s[pos])]) == Start::Blank) ++pos;
    if (start <= Start::CParen) {
      token = static_cast<T>(start);
      length = 1;
      ++pos;
      return;
    }
    std::size_t end = pos;
    switch (start) {
      case Start::Word: {
        function = math_tokens::ReadWord(s, pos, end);
        if (function >= 0) {
          token = T::Func;
          break;
        }
        // An identifier, resolved through OnGetVar; an unknown one is Bad of length 0 with
        // Position past it.
        token = T::Bad;
        if (FOnGetVar) {
          long double& value = values[top];
          std::memset(&value, 0, sizeof value);  // 0 unless the handler sets it; no x87 store
          bool found = false;
          FPosition = end + 1;
          FOnGetVar(*this, std::string_view(s + pos, end - pos), value, found);
          s = FInput.data();  // the handler may have changed the formula
          n = FInput.size();
          if (found) token = T::Num;
        }
        if (token == T::Bad) {
          length = 0;
          pos = end;
          return;
        }
        break;
      }
      case Start::Number:
        switch (math_tokens::ReadNumber(s, n, pos, end, values[top])) {
          case math_tokens::NumberKind::Point:  // a "." alone: Bad of length 0
            token = T::Bad;
            length = 0;
            return;
          case math_tokens::NumberKind::Unconvertible: mathError = true; break;
          case math_tokens::NumberKind::Number: break;
        }
        token = T::Num;
        break;
      case Start::Err: token = T::ERR; length = 0; return;
      default:
        token = pos >= n ? T::EOL : T::Bad;  // a Bad character: Position stays on it
        length = 0;
        return;
    }
    length = end - pos;
    pos = end;
  };

  read();
  for (;;) {
    const math_tables::Step step = math_tables::kSteps[states[top - 1]][states[top]][static_cast<int>(token)];
    const int arg = step.code >> math_tables::kCodeShift;
    switch (static_cast<Act>(step.code & math_tables::kActMask)) {
      case Act::Shift:
        states[top] = step.top;
        if (top == kStackSize) {
          error = kErrStackFull;  // the next token is read all the same
          read();
          goto done;
        }
        // A Num or Func token is only ever shifted right after it is read, without a reduction
        // in between, so its value is already in values[top].
        if (token == T::Func) functions[top] = static_cast<uint8_t>(function);
        states[++top] = static_cast<uint8_t>(arg);
        read();
        break;
      case Act::Reduce: {
        // The rules of more than one symbol; the unit rules are taken by the steps. The value
        // goes into the place of the first popped entry, which gets the state of the goto table.
        long double* v = values + top;  // v[-1] is the value of the entry on top
        long double value;
        switch (arg) {
          case 1: value = Checked(v[-3] + v[-1], mathError); top -= 2; break;
          case 2: value = Checked(v[-3] - v[-1], mathError); top -= 2; break;
          case 4: value = Checked(v[-3] * v[-1], mathError); top -= 2; break;
          case 5:
            if (v[-1] == 0) {
              mathError = true;
              value = 0;
            } else {
              value = Checked(v[-3] / v[-1], mathError);
            }
            top -= 2;
            break;
          case 7: value = Power(v[-3], v[-1], mathError); top -= 2; break;
          case 9: value = -v[-1]; top -= 1; break;
          case 14: value = v[-2]; top -= 2; break;
          case 16:
            value = math_functions::Apply(functions[top - 4], v[-2], mathError);
            top -= 3;
            break;
          default: throw Error("Invalid reduction");
        }
        values[top - 1] = value;
        states[top] = math_tables::kGotos[arg][states[top - 1]];
        break;
      }
      case Act::Accept: goto done;
      case Act::Error:
        error = static_cast<ErrorRange>(arg);
        pos -= length;
        goto done;
      case Act::Stop:
        mathError = true;
        goto done;
      default:
        FPosition = pos + 1;
        throw Error("Bad token state");
    }
  }

done:
  FPosition = pos + 1;
  TokenType = token;
  TokenLen = length;
  FTokenError = error;
  if (error != 0 && FOnParseError) FOnParseError(*this, error);
  if (!mathError && error == 0) Checked(values[top - 1], mathError);
  MathError = mathError;
  if (mathError || error != 0) {
    FParseError = true;
    FParseValue = 0;
  } else {
    FParseError = false;
    FParseValue = values[top - 1];
  }
}

}  // namespace quorix

// The shift-reduce loop of TMathParser: shifts and reductions driven by the state table.
#include "engine/math_parser.h"

#include <cmath>

#include "engine/math_extended.h"
#include "engine/math_functions.h"
#include "engine/math_parser_tables.h"
#include "engine/math_token_reader.h"
#include "platform/error.h"

namespace quorix {
namespace {

// An arithmetic result that left the extended range (or is no number) is a calculation error.
long double Checked(long double value, bool& mathError) {
  if (std::isfinite(value)) return value;
  mathError = true;
  return 0;
}

// The four operations on stack values. The integer arithmetic takes normal operands with a
// normal result; the x87 computes every other case, the same operation on the same bits.
using math_extended::Ext;
enum class Operation { Add, Subtract, Multiply, Divide };

__attribute__((noinline, cold)) Ext ComputeOnX87(Operation operation, Ext a, Ext b,
                                                 bool& mathError) {
  const long double x = math_extended::ToLongDouble(a);
  const long double y = math_extended::ToLongDouble(b);
  long double result = 0;
  switch (operation) {
    case Operation::Add: result = Checked(x + y, mathError); break;
    case Operation::Subtract: result = Checked(x - y, mathError); break;
    case Operation::Multiply: result = Checked(x * y, mathError); break;
    case Operation::Divide:
      if (y == 0) {
        mathError = true;
      } else {
        result = Checked(x / y, mathError);
      }
      break;
  }
  return math_extended::FromLongDouble(result);
}

template <Operation operation>
inline __attribute__((always_inline)) Ext Compute(Ext a, Ext b, bool& mathError) {
  Ext result;
  bool done = false;
  switch (operation) {
    case Operation::Add: done = math_extended::Add(a, b, result); break;
    case Operation::Subtract: done = math_extended::Subtract(a, b, result); break;
    case Operation::Multiply: done = math_extended::Multiply(a, b, result); break;
    case Operation::Divide: done = math_extended::Divide(a, b, result); break;
  }
  if (__builtin_expect(done, 1)) return result;
  return ComputeOnX87(operation, a, b, mathError);
}

inline Ext FunctionOf(int function, Ext argument, bool& mathError) {
  Ext result;
  if (((math_functions::kExactFunctions >> function) & 1) != 0 &&
      math_functions::ApplyExactly(function, argument, result)) {
    return result;
  }
  return math_functions::Apply(function, argument, mathError);
}

// The text read once the handler shortened the formula under the reader: nothing more.
constexpr char kNothing[] = "";

}  // namespace

void TMathParser::Parse() {
  using math_tokens::Start;
  using T = TokenTypes;
  // The stack: entry i has the state states[i + 1] and, for numbers and reduced expressions,
  // the value significands[i], signExponents[i] (the extended format in integer registers); a
  // function entry keeps its function in functions[i]. states[0] is a guard below the bottom
  // entry, whose actions never look at it. A number is read straight into the place the shift
  // will push it to; index kStackSize takes it when the stack is full.
  uint8_t states[kStackSize + 1];
  uint64_t significands[kStackSize + 1];
  uint64_t signExponents[kStackSize + 1];
  uint8_t functions[kStackSize];
  int top = 1;  // entries in use
  states[0] = 0;
  // The text and the reader on it. The text ends in a NUL (it is a std::string), a Bad
  // character that stops every scan; at `end` it means EOL.
  const char* s = FInput.c_str();
  std::size_t n = FInput.size();
  const char* end = s + n;
  const char* p = s;
  std::size_t pastEnd = 0;  // Position - 1 when the handler shortened the formula under p
  T token = T::EOL;
  std::size_t length = 0;  // TokenLen
  int function = 0;        // of the current Func token
  ErrorRange error = 0;
  bool mathError = false;

#define QUORIX_AT(index) (Ext{significands[index], signExponents[index]})
#define QUORIX_PUSH(value)                     \
  do {                                         \
    significands[top] = (value).significand;   \
    signExponents[top] = (value).signExponent; \
  } while (0)

  // Calls OnGetVar for the identifier [p, q); the token is Num with its value when the handler
  // knows it, else Bad of length 0 with the reader past it.
  const auto resolve = [&](const char* q) __attribute__((always_inline)) {
    token = T::Bad;
    length = 0;
    if (FOnGetVar) {
      union {
        long double value;
        uint64_t words[2];
      } slot;
      slot.words[0] = 0;  // 0 unless the handler sets it
      slot.words[1] = 0;
      bool found = false;
      std::size_t offset = static_cast<std::size_t>(q - s);
      const std::size_t identifierLength = static_cast<std::size_t>(q - p);
      FPosition = offset + 1;
      FOnGetVar(*this, std::string_view(p, identifierLength), slot.value, found);
      if (__builtin_expect(FInput.c_str() != s || FInput.size() != n, 0)) {
        // The handler changed the formula: read on at the same index of the new text, or
        // nothing more when it is shorter than that.
        s = FInput.c_str();
        n = FInput.size();
        end = s + n;
        if (offset > n) {
          pastEnd = offset;
          s = end = kNothing;
          offset = 0;
        }
        q = s + offset;
      }
      if (found) {
        token = T::Num;
        length = identifierLength;
        QUORIX_PUSH((Ext{slot.words[0], slot.words[1] & 0xFFFF}));
      }
    }
    p = q;
  };

  // Position: 1 + the index of the reader in the text.
  const auto position = [&]() __attribute__((always_inline)) {
    return (s == kNothing ? pastEnd : static_cast<std::size_t>(p - s)) + 1;
  };

  // Reads one token at p.
  const auto read = [&]() __attribute__((always_inline)) {
    Start start;
    while ((start = math_tokens::kStarts[static_cast<unsigned char>(*p)]) == Start::Blank) ++p;
    if (start <= Start::CParen) {
      token = static_cast<T>(start);
      length = 1;
      ++p;
      return;
    }
    const char* q;
    switch (start) {
      case Start::Word:
        function = math_tokens::ReadWord(p, q);
        if (function < 0) {
          resolve(q);
          return;
        }
        token = T::Func;
        break;
      case Start::Number: {
        Ext value;
        switch (math_tokens::ReadNumber(p, end, q, value)) {
          case math_tokens::NumberKind::Point:  // a "." alone: Bad of length 0
            token = T::Bad;
            length = 0;
            return;
          case math_tokens::NumberKind::Unconvertible: mathError = true; break;
          case math_tokens::NumberKind::Number: break;
        }
        QUORIX_PUSH(value);
        token = T::Num;
        break;
      }
      case Start::Err:
        token = T::ERR;
        length = 0;
        return;
      default:
        token = p >= end ? T::EOL : T::Bad;  // a Bad character: the reader stays on it
        length = 0;
        return;
    }
    length = static_cast<std::size_t>(q - p);
    p = q;
  };

  // Every action has its own label and ends in its own jump to the next one, so each jump
  // learns the actions that follow its own. A step is looked up from the two top states as the
  // action just taken leaves them, held in registers: a shift knows the state it pushes, a
  // reduction takes the step of its goto state from its own table.
  using math_tables::kReduceSteps;
  using math_tables::kSteps;
  static void* const kLabels[math_tables::kLabelCount] = {
      &&shift5,  &&shift9,  &&shift10, &&shift11, &&shift12,  &&shift13,  &&shift14,
      &&shift15, &&shift16, &&shift20, &&shift27, &&shift29,  &&reduce1,  &&reduce2,
      &&reduce4, &&reduce5, &&reduce7, &&reduce9, &&reduce14, &&reduce16, &&invalidReduction,
      &&accept,  &&error3,  &&error4,  &&error5,  &&error6,   &&stop,     &&badState};
  math_tables::Step step;
#define QUORIX_NEXT(table, row)                 \
  do {                                          \
    step = table[row][static_cast<int>(token)]; \
    goto* kLabels[step.label];                  \
  } while (0)
  // A shift: the entry below gets the state its unit reductions ended in; on a full stack the
  // next token is read all the same. A Num or Func token is only ever shifted right after it is
  // read, without a reduction in between, so its value is already in place.
#define QUORIX_SHIFT(label, target, isFunction)                      \
  label : {                                                          \
    const uint8_t below = step.top;                                  \
    states[top] = below;                                             \
    if (top == kStackSize) {                                         \
      error = kErrStackFull;                                         \
      read();                                                        \
      goto done;                                                     \
    }                                                                \
    if (isFunction) functions[top] = static_cast<uint8_t>(function); \
    states[++top] = target;                                          \
    read();                                                          \
    QUORIX_NEXT(kSteps[below], target);                              \
  }
  // A reduction of a rule of more than one symbol (the unit rules are taken by the steps): the
  // value goes into the place of the first popped entry, which takes the goto state. `first`
  // and `last` are the values of the first and the last popped entry.
#define QUORIX_REDUCE(label, index, pops, expression)  \
  label : {                                            \
    [[maybe_unused]] const int first = top - pops - 1; \
    [[maybe_unused]] const int last = top - 1;         \
    const Ext value = expression;                      \
    top -= pops;                                       \
    significands[top - 1] = value.significand;         \
    signExponents[top - 1] = value.signExponent;       \
    QUORIX_NEXT(kReduceSteps[index], states[top - 1]); \
  }

  states[1] = 0;
  read();
  QUORIX_NEXT(kSteps[0], 0);

  QUORIX_SHIFT(shift5, 5, false)
  QUORIX_SHIFT(shift9, 9, false)
  QUORIX_SHIFT(shift10, 10, false)
  QUORIX_SHIFT(shift11, 11, true)
  QUORIX_SHIFT(shift12, 12, false)
  QUORIX_SHIFT(shift13, 13, false)
  QUORIX_SHIFT(shift14, 14, false)
  QUORIX_SHIFT(shift15, 15, false)
  QUORIX_SHIFT(shift16, 16, false)
  QUORIX_SHIFT(shift20, 20, false)
  QUORIX_SHIFT(shift27, 27, false)
  QUORIX_SHIFT(shift29, 29, false)
  QUORIX_REDUCE(reduce1, 0, 2,
                Compute<Operation::Add>(QUORIX_AT(first), QUORIX_AT(last), mathError))
  QUORIX_REDUCE(reduce2, 1, 2,
                Compute<Operation::Subtract>(QUORIX_AT(first), QUORIX_AT(last), mathError))
  QUORIX_REDUCE(reduce4, 2, 2,
                Compute<Operation::Multiply>(QUORIX_AT(first), QUORIX_AT(last), mathError))
  QUORIX_REDUCE(reduce5, 3, 2,
                Compute<Operation::Divide>(QUORIX_AT(first), QUORIX_AT(last), mathError))
  QUORIX_REDUCE(reduce7, 4, 2, math_functions::Power(QUORIX_AT(first), QUORIX_AT(last), mathError))
  QUORIX_REDUCE(reduce9, 5, 1,
                (Ext{significands[last], signExponents[last] ^ math_extended::kSignBit}))
  QUORIX_REDUCE(reduce14, 6, 2, QUORIX_AT(last - 1))
  QUORIX_REDUCE(reduce16, 7, 3, FunctionOf(functions[first], QUORIX_AT(last - 1), mathError))
#undef QUORIX_REDUCE
#undef QUORIX_SHIFT
#undef QUORIX_NEXT
#undef QUORIX_PUSH

invalidReduction:
  throw Error("Invalid reduction");
error3:
  error = kErrOperand;
  goto syntaxError;
error4:
  error = kErrOperator;
  goto syntaxError;
error5:
  error = kErrOpenParen;
  goto syntaxError;
error6:
  error = kErrCloseParen;
syntaxError:
  if (s == kNothing) {
    pastEnd -= length;
  } else {
    p -= length;
  }
  goto done;
stop:
  mathError = true;
  goto done;
badState:
  FPosition = position();
  throw Error("Bad token state");
accept:
done:
  FPosition = position();
  TokenType = token;
  TokenLen = length;
  FTokenError = error;
  if (error != 0 && FOnParseError) FOnParseError(*this, error);
  const Ext result = QUORIX_AT(top - 1);
  // A value that is no finite number ends in a calculation error; the x87 judges every value
  // that is neither normal nor zero (a handler may return any bits).
  if (!mathError && error == 0 && !math_extended::IsNormal(result) &&
      !math_extended::IsZero(result) && !std::isfinite(math_extended::ToLongDouble(result))) {
    mathError = true;
  }
  MathError = mathError;
  if (mathError || error != 0) {
    FParseError = true;
    FParseValue = 0;
  } else {
    FParseError = false;
    math_extended::Store(&FParseValue, result);  // integer moves, each read back whole
  }
}

#undef QUORIX_AT

}  // namespace quorix

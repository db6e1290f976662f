#pragma once
// TMathParser: evaluates one arithmetic formula, given as text, to one extended value.
//
// A table-driven shift-reduce parser with a fixed stack of 15 entries that computes while it
// reduces; nothing is kept between evaluations. Every identifier of the formula is handed to
// the OnGetVar handler, which returns its value or says that it does not know the name.
//
// Grammar (power groups to the right, a unary minus applies to the next atom only):
//   Expr    : Expr "+" Term | Expr "-" Term | Term
//   Term    : Term "*" Factor | Term "/" Factor | Factor
//   Factor  : Signed "^" Factor | Signed
//   Signed  : "-" Atom | Atom
//   Atom    : Primary
//   Primary : "(" Expr ")" | number | identifier | function "(" Expr ")"
// Functions (names ignore case): ABS ATAN COS EXP LN ROUND SIN SQRT SQR BASE CANT TRUNC.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quorix {

class TMathParser {
 public:
  // The token kinds, in this order.
  enum class TokenTypes : uint8_t {
    Plus,
    Minus,
    Times,
    Divide,
    Expo,
    OParen,
    CParen,
    Num,
    Func,
    EOL,
    Bad,
    ERR
  };

  // Syntax error codes (TokenError); 0 means none, 2 is never set.
  using ErrorRange = uint8_t;
  static constexpr ErrorRange kErrStackFull = 1;   // more than 15 stack entries needed
  static constexpr ErrorRange kErrOperand = 3;     // an operand was expected
  static constexpr ErrorRange kErrOperator = 4;    // an operator or the end was expected
  static constexpr ErrorRange kErrOpenParen = 5;   // a function name without "("
  static constexpr ErrorRange kErrCloseParen = 6;  // an operator or ")" was expected

  static constexpr int kStackSize = 15;

  // Resolves an identifier, passed as written. Sets Found (false on entry) and Value when it
  // knows the name. May throw; the exception leaves Parse unchanged.
  using TGetVarEvent = std::function<void(TMathParser& Sender, std::string_view VarName,
                                          long double& Value, bool& Found)>;
  // Called once at the end of Parse when a syntax error occurred, with its TokenError code.
  using TParseErrorEvent = std::function<void(TMathParser& Sender, int ParseError)>;

  TMathParser() = default;

  const std::string& ParseString() const { return FInput; }
  void SetParseString(std::string_view formula) { FInput.assign(formula); }
  const TGetVarEvent& OnGetVar() const { return FOnGetVar; }
  void SetOnGetVar(TGetVarEvent handler) { FOnGetVar = std::move(handler); }
  const TParseErrorEvent& OnParseError() const { return FOnParseError; }
  void SetOnParseError(TParseErrorEvent handler) { FOnParseError = std::move(handler); }

  // Evaluates ParseString. Syntax and calculation errors do not throw: afterwards ParseError()
  // is true and ParseValue() is 0. Throws quorix::Error "Invalid reduction" or "Bad token state"
  // should the tables ever reach an impossible state; exceptions of OnGetVar pass through.
  // Allocates nothing itself.
  void Parse();

  // Results of the last Parse; they stay readable until the next one.
  bool ParseError() const { return FParseError; }
  long double ParseValue() const { return FParseValue; }
  ErrorRange TokenError() const { return FTokenError; }
  // 1-based index of the next character to read; after a syntax error, the start of the
  // offending token.
  std::size_t Position() const { return FPosition; }

 private:
  std::string FInput;
  TGetVarEvent FOnGetVar;
  TParseErrorEvent FOnParseError;

  // The parser stack (15 entries, each a state and either a value or a function) and the token
  // being read live in Parse's own frame while it runs, as arrays of states, of values (the
  // extended format as two integer words, computed in integer registers) and of function
  // numbers, so a push writes a byte and at most one value. What stays here is the outcome of
  // the last Parse.
  bool MathError = false;
  ErrorRange FTokenError = 0;
  std::size_t TokenLen = 0;
  TokenTypes TokenType = TokenTypes::EOL;
  std::size_t FPosition = 1;
  bool FParseError = false;
  long double FParseValue = 0;
};

}  // namespace quorix

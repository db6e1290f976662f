#pragma once
// The condition reader: the one gate through which a condition a user writes (in the query by
// example dialog, in a saved query, in a saved filter of a maintenance window or in a group
// operation) reaches a statement. It accepts exactly what a query-by-example user writes and
// refuses anything else, before any statement is built, with a ConditionError that names the
// field and the offending token.
//
// Accepted:
//   comparisons       = <> != < > <= >=
//   predicates        [NOT] BETWEEN a AND b · [NOT] IN (a, b, ...) · IS [NOT] NULL · [NOT] LIKE p
//   connectives       AND, OR, NOT and parentheses, balanced within the one condition
//   operands          numbers (12, 3.5, 1e3); text literals in single quotes, a quote inside
//                     written twice (dates are written as text literals); the columns the
//                     reader is given, plain or qualified by one of its table prefixes;
//                     arithmetic + - * / and the concatenation ||; the functions UPPER LOWER
//                     TRIM LTRIM RTRIM LENGTH SUBSTR REPLACE ABS ROUND COALESCE NULLIF, which
//                     SQLite and PostgreSQL both have (data/sql_functions.h, the list the
//                     application server holds client statements to)
// Refused: a second statement (";"), comments, sub-selects and UNION (their words are no
// column), unknown names and functions, quoted identifiers, prefixed literals (E'..', X'..'),
// unterminated literals, every other character (look-alike quotes included), control
// characters and bytes that are not UTF-8, texts over kMaxLength bytes and nesting deeper than
// kMaxDepth.
//
// Blanks between tokens are the only other thing a condition may hold, so an accepted text is
// exactly its tokens: it may be placed in a statement as the user wrote it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace quorix {

enum class ConditionTokenKind : uint8_t {
  Number,    // 12, 3.5, 1e3
  Text,      // 'O''Brien' (the quotes included)
  Column,    // COD_EMPL, E.COD_EMPL
  Keyword,   // AND OR NOT IN BETWEEN IS NULL LIKE
  Function,  // UPPER ... (always followed by "(")
  Symbol,    // = <> != < > <= >= + - * / || ( ) ,
};

struct ConditionToken {
  ConditionTokenKind kind;
  std::string text;  // as written
  size_t offset;     // byte offset in the condition
  bool operator==(const ConditionToken& other) const {
    return kind == other.kind && text == other.text;
  }
};

// What the text is.
enum class ConditionShape : uint8_t {
  // A whole condition: "COD_EMPL > 5 OR NOM_EMPL LIKE 'A%'".
  Whole,
  // The rest of a condition whose left operand is the field's own column, which the caller
  // writes before it: "> 5", "IN (1, 2)", "between 1 and 9 or COD_EMPL = 3", "IS NOT NULL".
  AfterColumn,
};

// A condition the reader refuses. The message is the text the user sees.
class ConditionError : public Error {
 public:
  ConditionError(std::string field, std::string token, const std::string& reason);
  const std::string& Field() const noexcept { return field_; }
  // The offending token as written (a byte that is no character reads as \xNN).
  const std::string& Token() const noexcept { return token_; }

 private:
  std::string field_;
  std::string token_;
};

class ConditionReader {
 public:
  static constexpr size_t kMaxLength = 4000;
  static constexpr int kMaxDepth = 64;

  // `columns`: the names conditions may use, as the dataset's fields are written in
  // statements ("COD_EMPL", "E.COD_EMPL"); compared without case. A qualified column also
  // allows its plain name, and every plain name may be qualified by a prefix of `columns` or of
  // `prefixes` ("E", "NM_CONTR").
  explicit ConditionReader(const std::vector<std::string>& columns,
                           const std::vector<std::string>& prefixes = {});

  // Reads the text in the given shape. Throws ConditionError naming `field` when the text is
  // not an accepted condition (an empty text is refused too).
  std::vector<ConditionToken> Read(std::string_view text, ConditionShape shape,
                                   std::string_view field) const;
  // The tokens alone, without the grammar. Throws ConditionError.
  std::vector<ConditionToken> Tokens(std::string_view text, std::string_view field) const;

  // True when the name (plain or qualified) is one the conditions may use.
  bool AllowsColumn(std::string_view name) const;

 private:
  std::vector<std::string> plain_;     // upper case
  std::vector<std::string> prefixes_;  // upper case
  std::vector<std::string> full_;      // upper case, as given
};

// The tokens joined by single blanks (reads back to the same tokens).
std::string ConditionText(const std::vector<ConditionToken>& tokens);

// The value as an SQL text literal: in single quotes, every quote inside doubled. Throws
// ConditionError naming `field` for a value with control characters or bytes that are not
// UTF-8, which no literal of a condition may carry.
std::string QuotedLiteral(std::string_view value, std::string_view field = {});

// True when the value is a number as the reader reads one (digits, an optional fraction and
// exponent, an optional leading sign).
bool IsConditionNumber(std::string_view value);

}  // namespace quorix

#pragma once
// The text of a memo: literals mixed with bracketed expressions.
//   [Source."FIELD"]          a field of a data source's current row
//   [Name]                    a report variable
//   [Page#] [TotalPages#]     the page number and the page count
//   [Date]                    today's date
//   [ValorEscrito(X)]         the amount X in Spanish words; X is a field (Source."FIELD", also
//                             written <Source."FIELD">) or a number
// Blanks inside the brackets are ignored outside the quoted field name. "[[" writes one "[".

#include <string>
#include <string_view>
#include <vector>

namespace quorix {

struct MemoTextPart {
  enum class Kind {
    Literal,
    Field,
    Variable,
    PageNumber,
    TotalPages,
    Date,
    ValorEscritoField,
    ValorEscritoNumber
  };
  Kind kind = Kind::Literal;
  std::string text;    // the literal, the variable's name, or the number of ValorEscritoNumber
  std::string source;  // Field and ValorEscritoField
  std::string field;   // Field and ValorEscritoField
  bool operator==(const MemoTextPart&) const = default;
};

// The memo text that shows `text` as it stands ("[" doubled).
std::string LiteralMemoText(std::string_view text);

// Splits a memo text into its parts. Throws ReportTemplateError for an unclosed bracket or an
// expression outside the forms above.
std::vector<MemoTextPart> ParseMemoText(std::string_view text);

}  // namespace quorix

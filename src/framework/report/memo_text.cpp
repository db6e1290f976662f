/*
 * Splits memo text into literal parts and bracket expressions, and escapes plain text so that it
 * survives that split. ParseMemoText finds the extent of each bracket pair and hands its inside to
 * an ExpressionReader, which turns it into exactly one part or throws ReportTemplateError. The
 * reader works with a single position that moves forward only, each helper leaving it just behind
 * what it consumed.
 */
#include "framework/report/memo_text.h"

#include <cctype>

#include "framework/report/report_template.h"

namespace quorix {
namespace {

// The cast is required: isalnum has undefined behaviour for a negative char, which accented
// letters can be.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Reads the expressions of one pair of brackets.
class ExpressionReader {
 public:
  explicit ExpressionReader(std::string_view text) : text_(text) {}

  // The character after the first name decides the kind: '#' a system variable, '.' a field, '(' a
  // function call, and none of these a date or report variable. So [Page#] is the page number,
  // while [Page] is a variable named Page.
  MemoTextPart Read() {
    MemoTextPart part;
    SkipBlanks();
    const std::string name = Name();
    if (name.empty()) Fail("se esperaba un nombre");
    SkipBlanks();
    if (Peek('#')) {
      ++pos_;
      if (name == "Page") {
        part.kind = MemoTextPart::Kind::PageNumber;
      } else if (name == "TotalPages") {
        part.kind = MemoTextPart::Kind::TotalPages;
      } else {
        Fail("variable de sistema desconocida '" + name + "#'");
      }
    } else if (Peek('.')) {
      ++pos_;
      part.kind = MemoTextPart::Kind::Field;
      part.source = name;
      part.field = FieldName();
    } else if (Peek('(')) {
      if (name != "ValorEscrito") Fail("función desconocida '" + name + "'");
      ++pos_;
      Argument(part);
      SkipBlanks();
      if (!Peek(')')) Fail("falta ')'");
      ++pos_;
    } else if (name == "Date") {
      part.kind = MemoTextPart::Kind::Date;
    } else {
      part.kind = MemoTextPart::Kind::Variable;
      part.text = name;
    }
    SkipBlanks();
    // Anything left over is an error, so [Date x] is refused instead of being read as [Date].
    if (pos_ != text_.size()) Fail("texto sobrante");
    return part;
  }

 private:
  // Takes a number, as in ValorEscrito(-12.5), or a field, bare or in angle brackets, as in
  // ValorEscrito(<QryDatos."VALOR">). The closing parenthesis is left to Read.
  void Argument(MemoTextPart& part) {
    SkipBlanks();
    const bool angled = Peek('<');
    if (angled) ++pos_;
    SkipBlanks();
    // Digits are also name characters, so the number has to be tried before Name. Inside angle
    // brackets only a field is read.
    if (!angled && pos_ < text_.size() &&
        (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '-')) {
      const std::size_t start = pos_;
      ++pos_;
      while (pos_ < text_.size() &&
             (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.'))
        ++pos_;
      part.kind = MemoTextPart::Kind::ValorEscritoNumber;
      part.text = std::string(text_.substr(start, pos_ - start));
      if (part.text == "-") Fail("número inválido");
      return;
    }
    part.kind = MemoTextPart::Kind::ValorEscritoField;
    part.source = Name();
    if (part.source.empty() || !Peek('.')) Fail("ValorEscrito espera un campo o un número");
    ++pos_;
    part.field = FieldName();
    SkipBlanks();
    if (angled) {
      if (!Peek('>')) Fail("falta '>'");
      ++pos_;
    }
  }

  // A quoted name may hold any character but the quote itself, blanks and brackets included; an
  // unquoted one ends at the first character that is not a letter, digit or underscore.
  std::string FieldName() {
    if (Peek('"')) {
      const std::size_t close = text_.find('"', pos_ + 1);
      if (close == std::string_view::npos) Fail("falta la comilla de cierre");
      std::string field(text_.substr(pos_ + 1, close - pos_ - 1));
      pos_ = close + 1;
      if (field.empty()) Fail("nombre de campo vacío");
      return field;
    }
    std::string field = Name();
    if (field.empty()) Fail("se esperaba el nombre del campo");
    return field;
  }

  std::string Name() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }
  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  bool Peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  [[noreturn]] void Fail(const std::string& why) const {
    throw ReportTemplateError("Expresión inválida [" + std::string(text_) + "]: " + why + ".");
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

// Only the opening bracket is doubled, since a lone ']' outside an expression is already literal:
// "A[1]" becomes "A[[1]", which ParseMemoText reads back as "A", "[" and "1]".
std::string LiteralMemoText(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '[') out += '[';
  }
  return out;
}

std::vector<MemoTextPart> ParseMemoText(std::string_view text) {
  std::vector<MemoTextPart> parts;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('[', pos);
    // Text before the next bracket becomes a literal part. Without a further bracket the rest of
    // the text is that part and the loop ends, so below this block `open` is a valid position.
    if (open != pos) {
      const std::size_t end = open == std::string_view::npos ? text.size() : open;
      parts.push_back(
          {MemoTextPart::Kind::Literal, std::string(text.substr(pos, end - pos)), {}, {}});
      if (open == std::string_view::npos) break;
    }
    // "[[" is a literal bracket.
    if (open + 1 < text.size() && text[open + 1] == '[') {
      parts.push_back({MemoTextPart::Kind::Literal, "[", {}, {}});
      pos = open + 2;
      continue;
    }
    // A quoted field name may hold a ']'; find the closing bracket outside quotes.
    std::size_t close = open + 1;
    // Quotes are tracked so that [Qry."A]B"] closes at its last bracket. An unquoted '[' stops the
    // search, so a forgotten ']' is reported here instead of swallowing the next expression.
    bool quoted = false;
    while (close < text.size() && (quoted || text[close] != ']')) {
      if (text[close] == '"') quoted = !quoted;
      if (!quoted && text[close] == '[') break;
      ++close;
    }
    if (close >= text.size() || text[close] != ']') {
      throw ReportTemplateError("Falta el corchete de cierre en el texto \"" +
                                std::string(text.substr(open, 60)) + "\".");
    }
    parts.push_back(ExpressionReader(text.substr(open + 1, close - open - 1)).Read());
    pos = close + 1;
  }
  return parts;
}

}  // namespace quorix

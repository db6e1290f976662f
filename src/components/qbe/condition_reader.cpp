/*
 * Turns the text of a condition into tokens and refuses it with a ConditionError unless they form
 * an accepted condition. The constructor folds the known names into upper-case lists, which Tokens
 * consults through AllowsColumn while it cuts the text. Read then runs a Parser over those tokens:
 * a recursive descent that builds no tree and only throws or returns, so precedence matters for
 * what is accepted but not for any result. The tokens come back unchanged, each with its offset,
 * so a caller can rewrite parts of the text in place. QuotedLiteral and IsConditionNumber serve
 * callers that hold a bare value instead of a condition.
 */
#include "components/qbe/condition_reader.h"

#include <algorithm>
#include <cstdio>

#include "data/sql_functions.h"
#include "platform/text.h"
#include "platform/utf.h"

namespace quorix {

namespace {

constexpr const char* kKeywords[] = {"AND", "OR", "NOT", "IN", "BETWEEN", "IS", "NULL", "LIKE"};
// Longest first, so "<=" is not read as "<" and "=".
constexpr const char* kSymbols[] = {"<>", "!=", "<=", ">=", "||", "=", "<", ">",
                                    "+",  "-",  "*",  "/",  "(",  ")", ","};

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsLetter(c) || IsDigit(c); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

template <size_t N>
bool InList(const char* const (&list)[N], const std::string& upper) {
  return std::any_of(std::begin(list), std::end(list), [&](const char* w) { return upper == w; });
}

// A readable form of one offending character (a byte that is no character as \xNN).
std::string CharAt(std::string_view text, size_t pos) {
  size_t next = pos;
  const char32_t cp = DecodeUtf8(text, next);
  const unsigned char b = static_cast<unsigned char>(text[pos]);
  if (cp == kReplacementChar || b < 0x20 || b == 0x7F) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", b);
    return buf;
  }
  return std::string(text.substr(pos, next - pos));
}

// The position of the first control character or invalid UTF-8 byte, or npos.
size_t FirstBadByte(std::string_view text) {
  // Runs over the whole text, literals included, so the token loop can rely on valid UTF-8. Tab,
  // CR and LF pass because they count as blanks.
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 ? !IsBlank(static_cast<char>(b)) : b == 0x7F) return i;
    size_t next = i;
    if (DecodeUtf8(text, next) == kReplacementChar) return i;
    i = next;
  }
  return std::string_view::npos;
}

// Returns the position after the number that starts at `i`. A point or an exponent is taken only
// when a digit follows it: "1e+5" ends at 4, but "1e+" ends at 1 and "3." also ends at 1, which
// leaves the rest for the caller to refuse.
size_t NumberEnd(std::string_view t, size_t i) {
  size_t j = i;
  while (j < t.size() && IsDigit(t[j])) ++j;
  if (j + 1 < t.size() && t[j] == '.' && IsDigit(t[j + 1])) {
    ++j;
    while (j < t.size() && IsDigit(t[j])) ++j;
  }
  if (j < t.size() && (t[j] == 'e' || t[j] == 'E')) {
    size_t k = j + 1;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    if (k < t.size() && IsDigit(t[k])) {
      while (k < t.size() && IsDigit(t[k])) ++k;
      j = k;
    }
  }
  return j;
}

// The grammar, over the tokens; every rule throws on the first token it cannot take.
//   or   := and { OR and }
//   and  := not { AND not }
//   not  := NOT not | test
//   test := sum [ cmp sum | IS [NOT] NULL | [NOT] BETWEEN sum AND sum
//                | [NOT] IN "(" or { "," or } ")" | [NOT] LIKE sum ]
//   sum  := term { ("+" | "-" | "||") term }
//   term := sign { ("*" | "/") sign }
//   sign := ("+" | "-") sign | atom
//   atom := Number | Text | NULL | Column | Function "(" [ or { "," or } ] ")" | "(" or ")"
class Parser {
 public:
  // Keeps a reference to the tokens and a view of the field name, so both must outlive the parser.
  Parser(const std::vector<ConditionToken>& tokens, std::string_view field)
      : t_(tokens), field_(field) {}

  void Whole() {
    Or();
    // Or() returns at the first token it cannot continue with. Anything left over is an error: in
    // "A = 1)" the stray ")" is still there.
    if (pos_ < t_.size())
      Fail(t_[pos_].text == ")" ? "paréntesis sin abrir" : "se esperaba AND u OR");
  }

  // The column is already written: the text starts with a test's operator.
  void AfterColumn() {
    if (pos_ >= t_.size() || !StartsTest()) Fail("se esperaba un operador de comparación");
    TestTail();
    // What follows joins further conditions to the first.
    while (pos_ < t_.size()) {
      // And() takes a whole run of AND terms, so "> 5 or A = 3 and B = 4" needs one turn here.
      // Treating both connectives alike is enough because only acceptance is decided, not
      // grouping.
      if (Is("AND") || Is("OR")) {
        ++pos_;
        And();
      } else {
        Fail(t_[pos_].text == ")" ? "paréntesis sin abrir" : "se esperaba AND u OR");
      }
    }
  }

 private:
  // False past the end, so the rules can ask without a bounds check. Only keywords and symbols can
  // match, never a literal, a column or a function.
  bool Is(const char* upper) const {
    return pos_ < t_.size() &&
           (t_[pos_].kind == ConditionTokenKind::Keyword ||
            t_[pos_].kind == ConditionTokenKind::Symbol) &&
           UpperCase(t_[pos_].text) == upper;
  }
  bool IsAt(size_t at, const char* upper) const {
    return at < t_.size() && t_[at].kind == ConditionTokenKind::Keyword &&
           UpperCase(t_[at].text) == upper;
  }
  void Expect(const char* upper, const char* reason) {
    if (!Is(upper)) Fail(reason);
    ++pos_;
  }
  [[noreturn]] void Fail(const char* reason) const {
    // With no token left to blame, the error names the last one read: for ">" alone the token is
    // ">" and the reason starts with "condición incompleta".
    if (pos_ >= t_.size()) {
      throw ConditionError(std::string(field_), t_.empty() ? "" : t_.back().text,
                           std::string("condición incompleta, ") + reason);
    }
    throw ConditionError(std::string(field_), t_[pos_].text, reason);
  }
  // Bounds the recursion, and with it the stack used. Not, Sign and each opening parenthesis count
  // one apiece, so a value inside n parentheses of a Whole condition sits at depth 2 + 3n: 20
  // pairs give 62 and pass, 21 give 65 and are refused. Each rule gives its level back on return,
  // so a long flat list costs nothing; after a throw the count no longer matters.
  void Enter() {
    if (++depth_ > ConditionReader::kMaxDepth) Fail("demasiados niveles de paréntesis");
  }

  void Or() {
    And();
    while (Is("OR")) {
      ++pos_;
      And();
    }
  }
  void And() {
    Not();
    while (Is("AND")) {
      ++pos_;
      Not();
    }
  }
  void Not() {
    Enter();
    if (Is("NOT")) {
      ++pos_;
      Not();
    } else {
      Test();
    }
    --depth_;
  }
  bool StartsTest() const {
    static const char* const kCompare[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
    for (const char* c : kCompare)
      if (Is(c)) return true;
    // NOT opens a test only before BETWEEN, IN or LIKE. In "A NOT 5" it is therefore left unread,
    // and the caller refuses it.
    return Is("IS") || Is("BETWEEN") || Is("IN") || Is("LIKE") ||
           (Is("NOT") &&
            (IsAt(pos_ + 1, "BETWEEN") || IsAt(pos_ + 1, "IN") || IsAt(pos_ + 1, "LIKE")));
  }
  void Test() {
    Sum();
    // The test is optional because a parenthesised condition such as "(A = 1)" arrives through Sum
    // and Atom as a plain value. One test at most is taken, so the second "=" of "A = B = C" is
    // refused further up.
    if (pos_ < t_.size() && StartsTest()) TestTail();
  }
  void TestTail() {
    if (Is("IS")) {
      ++pos_;
      if (Is("NOT")) ++pos_;
      Expect("NULL", "se esperaba NULL");
      return;
    }
    // StartsTest has already checked the word after NOT, so the last branch below is reached only
    // by a comparison operator.
    if (Is("NOT")) ++pos_;
    if (Is("BETWEEN")) {
      ++pos_;
      Sum();
      // Sum never takes an AND, so the first one after the lower bound belongs to BETWEEN. In
      // "between 1 and 9 and B = 3" the second AND is left to the connective rules.
      Expect("AND", "se esperaba AND");
      Sum();
    } else if (Is("IN")) {
      ++pos_;
      List(false);
    } else if (Is("LIKE")) {
      ++pos_;
      Sum();
    } else {
      ++pos_;  // the comparison operator
      Sum();
    }
  }
  // "(" or { "," or } ")", or "(" ")" when `mayBeEmpty`.
  void List(bool mayBeEmpty) {
    Expect("(", "se esperaba (");
    Enter();
    if (!mayBeEmpty || !Is(")")) {
      Or();
      while (Is(",")) {
        ++pos_;
        Or();
      }
    }
    Expect(")", "se esperaba )");
    --depth_;
  }
  void Sum() {
    Term();
    while (Is("+") || Is("-") || Is("||")) {
      ++pos_;
      Term();
    }
  }
  void Term() {
    Sign();
    while (Is("*") || Is("/")) {
      ++pos_;
      Sign();
    }
  }
  void Sign() {
    Enter();
    if (Is("+") || Is("-")) {
      ++pos_;
      Sign();
    } else {
      Atom();
    }
    --depth_;
  }
  void Atom() {
    if (pos_ >= t_.size()) Fail("se esperaba un valor");
    const ConditionToken& tok = t_[pos_];
    switch (tok.kind) {
      case ConditionTokenKind::Number:
      case ConditionTokenKind::Text:
      case ConditionTokenKind::Column: ++pos_; return;
      case ConditionTokenKind::Function:
        // Tokens marks a name as Function only when "(" follows it, so List finds its opening
        // parenthesis.
        ++pos_;
        List(true);
        return;
      case ConditionTokenKind::Keyword:
        // NULL is the one keyword that can stand as a value.
        if (Is("NULL")) {
          ++pos_;
          return;
        }
        Fail("se esperaba un valor");
      case ConditionTokenKind::Symbol:
        if (Is("(")) {
          ++pos_;
          Enter();
          Or();
          Expect(")", "se esperaba )");
          --depth_;
          return;
        }
        Fail("se esperaba un valor");
    }
  }

  const std::vector<ConditionToken>& t_;
  std::string_view field_;
  size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

// The base class is initialised before the members, so the message is complete before both strings
// are moved from.
ConditionError::ConditionError(std::string field, std::string token, const std::string& reason)
    : Error("Condición no permitida en el campo \"" + field + "\" cerca de \"" + token +
            "\": " + reason),
      field_(std::move(field)),
      token_(std::move(token)) {}

ConditionReader::ConditionReader(const std::vector<std::string>& columns,
                                 const std::vector<std::string>& prefixes) {
  auto add = [](std::vector<std::string>& to, std::string v) {
    if (!v.empty() && std::find(to.begin(), to.end(), v) == to.end()) to.push_back(std::move(v));
  };
  // "E.COD_EMPL" puts itself in full_, "COD_EMPL" in plain_ and "E" in prefixes_; a name without a
  // dot goes to full_ and plain_ alike. Blank and repeated names are dropped by `add`.
  for (const std::string& c : columns) {
    const std::string up = UpperCase(Trim(c));
    add(full_, up);
    const size_t dot = up.rfind('.');
    add(plain_, dot == std::string::npos ? up : up.substr(dot + 1));
    if (dot != std::string::npos) add(prefixes_, up.substr(0, dot));
  }
  for (const std::string& p : prefixes) add(prefixes_, UpperCase(Trim(p)));
}

bool ConditionReader::AllowsColumn(std::string_view name) const {
  const std::string up = UpperCase(name);
  if (std::find(full_.begin(), full_.end(), up) != full_.end()) return true;
  const size_t dot = up.find('.');
  if (dot == std::string::npos) return std::find(plain_.begin(), plain_.end(), up) != plain_.end();
  const std::string prefix = up.substr(0, dot), plain = up.substr(dot + 1);
  return std::find(prefixes_.begin(), prefixes_.end(), prefix) != prefixes_.end() &&
         std::find(plain_.begin(), plain_.end(), plain) != plain_.end();
}

std::vector<ConditionToken> ConditionReader::Tokens(std::string_view text,
                                                    std::string_view field) const {
  const std::string f(field);
  if (text.size() > kMaxLength) {
    throw ConditionError(f, std::string(CharLeft(text, 20)) + "...",
                         "la condición pasa de " + std::to_string(kMaxLength) + " caracteres");
  }
  if (const size_t bad = FirstBadByte(text); bad != std::string_view::npos)
    throw ConditionError(f, CharAt(text, bad), "carácter no permitido");
  std::vector<ConditionToken> out;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    if (c == '\'') {
      // A doubled quote is part of the literal, so only a single one closes it: '' is the empty
      // literal, while ''' is unclosed.
      size_t j = i + 1;
      for (;; ++j) {
        if (j >= text.size()) throw ConditionError(f, "'", "texto sin cerrar");
        if (text[j] == '\'') {
          if (j + 1 < text.size() && text[j + 1] == '\'') {
            ++j;
            continue;
          }
          break;
        }
      }
      out.push_back({ConditionTokenKind::Text, std::string(text.substr(i, j + 1 - i)), i});
      i = j + 1;
      continue;
    }
    if (IsDigit(c) || (c == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
      size_t end = i + 1;
      if (c == '.') {  // ".5"
        while (end < text.size() && IsDigit(text[end])) ++end;
      } else {
        end = NumberEnd(text, i);
      }
      // A number must not run into a name, a point or a quote, or "12abc" would become two tokens.
      // `k` widens the reported token, so "1.2.3" is named whole; for "12'" `end + 1` takes in the
      // quote.
      if (end < text.size() && (IsWordChar(text[end]) || text[end] == '.' || text[end] == '\'')) {
        size_t k = end;
        while (k < text.size() && (IsWordChar(text[k]) || text[k] == '.')) ++k;
        throw ConditionError(f, std::string(text.substr(i, std::max(k, end + 1) - i)),
                             "número no válido");
      }
      out.push_back({ConditionTokenKind::Number, std::string(text.substr(i, end - i)), i});
      i = end;
      continue;
    }
    if (IsLetter(c)) {
      size_t j = i;
      while (j < text.size() && IsWordChar(text[j])) ++j;
      // Joins one qualifier to its column, so "E.COD_EMPL" is a single token. A second point, or a
      // point with no letter after it, is refused just below.
      if (j + 1 < text.size() && text[j] == '.' && IsLetter(text[j + 1])) {
        ++j;
        while (j < text.size() && IsWordChar(text[j])) ++j;
      }
      const std::string word(text.substr(i, j - i));
      // Comes before the keyword test, so any word touching a quote is refused: E'x', but also
      // LIKE'A%', which needs a blank before its literal.
      if (j < text.size() && (text[j] == '\'' || text[j] == '"' || text[j] == '.'))
        throw ConditionError(
            f, word + text[j],
            text[j] == '.' ? "nombre no válido" : "literal con prefijo no permitido");
      const std::string up = UpperCase(word);
      size_t after = j;
      while (after < text.size() && IsBlank(text[after])) ++after;
      const bool call = after < text.size() && text[after] == '(';
      // Keywords go first because "IN (" and "AND (" look like calls too. A column name followed
      // by "(" is judged as a function, even with blanks between.
      if (InList(kKeywords, up)) {
        out.push_back({ConditionTokenKind::Keyword, word, i});
      } else if (call) {
        if (!sqlfunctions::IsConditionFunction(up))
          throw ConditionError(f, word, "función no permitida");
        out.push_back({ConditionTokenKind::Function, word, i});
      } else if (AllowsColumn(word)) {
        out.push_back({ConditionTokenKind::Column, word, i});
      } else {
        throw ConditionError(f, word, "nombre desconocido");
      }
      i = j;
      continue;
    }
    // Must precede the symbol loop, which would read "--" as two minus signs. "- -5" with a blank
    // is still accepted as two signs.
    if ((c == '-' && i + 1 < text.size() && text[i + 1] == '-') ||
        (c == '/' && i + 1 < text.size() && text[i + 1] == '*'))
      throw ConditionError(f, std::string(text.substr(i, 2)), "comentario no permitido");
    bool matched = false;
    for (const char* s : kSymbols) {
      const std::string_view sym(s);
      if (text.substr(i, sym.size()) == sym) {
        out.push_back({ConditionTokenKind::Symbol, std::string(sym), i});
        i += sym.size();
        matched = true;
        break;
      }
    }
    if (!matched) throw ConditionError(f, CharAt(text, i), "carácter no permitido");
  }
  return out;
}

std::vector<ConditionToken> ConditionReader::Read(std::string_view text, ConditionShape shape,
                                                  std::string_view field) const {
  std::vector<ConditionToken> tokens = Tokens(text, field);
  // Text made only of blanks ends here as well.
  if (tokens.empty()) throw ConditionError(std::string(field), "", "condición vacía");
  Parser parser(tokens, field);
  if (shape == ConditionShape::Whole) {
    parser.Whole();
  } else {
    parser.AfterColumn();
  }
  return tokens;
}

std::string ConditionText(const std::vector<ConditionToken>& tokens) {
  std::string out;
  for (const ConditionToken& t : tokens) {
    if (!out.empty()) out += ' ';
    out += t.text;
  }
  return out;
}

// Unlike FirstBadByte, this lets tab through but refuses line breaks. An empty value gives '' and
// O'Brien gives 'O''Brien'.
std::string QuotedLiteral(std::string_view value, std::string_view field) {
  for (size_t i = 0; i < value.size();) {
    const unsigned char b = static_cast<unsigned char>(value[i]);
    size_t next = i;
    if ((b < 0x20 && b != '\t') || b == 0x7F || DecodeUtf8(value, next) == kReplacementChar)
      throw ConditionError(std::string(field), CharAt(value, i), "carácter no permitido");
    i = next;
  }
  std::string out = "'";
  for (char c : value) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

bool IsConditionNumber(std::string_view value) {
  size_t i = 0;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
  if (i >= value.size() || !IsDigit(value[i])) return false;
  // The number must reach the end of the value: "-3.5" passes, while "12a" and "3." do not.
  return NumberEnd(value, i) == value.size();
}

}  // namespace quorix

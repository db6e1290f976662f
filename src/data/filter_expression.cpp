/*
 * Turns filter text into a tree of nodes by recursive descent and evaluates that tree for one
 * record at a time. Each grammar level calls the tighter one, from OR through AND and NOT down to
 * comparisons and operands, and field names are collected on the way. Evaluation walks the
 * finished tree, gets field values through the caller's resolver and leaves comparisons to
 * Compare. The tree does not change after parsing, so one parsed expression can serve many
 * records.
 */
#include "data/filter_expression.h"

#include <cctype>

#include "data/value_compare.h"
#include "platform/error.h"

namespace quorix {

enum class Op { Or, And, Not, Eq, Ne, Lt, Gt, Le, Ge, IsNull, IsNotNull, Field, Literal };

// Each node owns its children. Not, IsNull and IsNotNull use only left, the other operators use
// both sides, and Field and Literal are leaves.
struct FilterExpression::Node {
  Op op;
  std::unique_ptr<Node> left, right;
  std::string name;  // Field
  Variant value;     // Literal
};

namespace {

using NodePtr = std::unique_ptr<FilterExpression::Node>;

NodePtr MakeNode(Op op, NodePtr l = nullptr, NodePtr r = nullptr) {
  auto n = std::make_unique<FilterExpression::Node>();
  n->op = op;
  n->left = std::move(l);
  n->right = std::move(r);
  return n;
}

class Parser {
 public:
  Parser(const std::string& text, std::vector<std::string>& names) : s_(text), names_(names) {}

  NodePtr ParseAll() {
    NodePtr n = ParseOr();
    SkipBlanks();
    // ParseOr stops at the first text it cannot use, so anything left over here, such as a stray
    // ')', makes the whole filter malformed.
    if (pos_ < s_.size()) Fail("unexpected text");
    return n;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    // pos_ counts from 0 and the message from 1.
    throw DatabaseError("Filter expression incorrectly formed: " + what + " at position " +
                        std::to_string(pos_ + 1) + " of '" + s_ + "'");
  }
  void SkipBlanks() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  // Reads a keyword (case-insensitive) when the next word is it.
  bool Keyword(const char* word) {
    // A failed match moves pos_ past blanks only, so the caller can try something else at the same
    // word.
    SkipBlanks();
    size_t i = 0, p = pos_;
    for (; word[i]; ++i, ++p)
      if (p >= s_.size() || std::toupper(static_cast<unsigned char>(s_[p])) != word[i])
        return false;
    // The word must end here, so a field named ORDEN is not read as OR followed by DEN.
    if (p < s_.size() && IsNameChar(s_[p])) return false;
    pos_ = p;
    return true;
  }
  static bool IsNameChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up belong to non-ASCII letters, which keeps a bare name such as AÑO in one
    // piece.
    return std::isalnum(u) || c == '_' || u >= 0x80;
  }

  // OR binds loosest. The loop makes the tree lean left: A OR B OR C becomes (A OR B) OR C.
  NodePtr ParseOr() {
    NodePtr n = ParseAnd();
    while (Keyword("OR")) n = MakeNode(Op::Or, std::move(n), ParseAnd());
    return n;
  }
  NodePtr ParseAnd() {
    NodePtr n = ParseNot();
    while (Keyword("AND")) n = MakeNode(Op::And, std::move(n), ParseNot());
    return n;
  }
  NodePtr ParseNot() {
    // NOT takes a whole comparison, so NOT A = 1 means NOT (A = 1); the recursion allows repeated
    // NOTs.
    if (Keyword("NOT")) return MakeNode(Op::Not, ParseNot());
    return ParseComparison();
  }
  NodePtr ParseComparison() {
    NodePtr left = ParseOperand();
    SkipBlanks();
    if (Keyword("IS")) {
      const bool negated = Keyword("NOT");
      if (!Keyword("NULL")) Fail("NULL expected");
      return MakeNode(negated ? Op::IsNotNull : Op::IsNull, std::move(left));
    }
    // Two-character operators come before their one-character beginnings; otherwise "<=" would
    // match "<" and leave "=" to fail as an operand.
    static const struct {
      const char* text;
      Op op;
    } kOps[] = {{"<>", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge}, {"!=", Op::Ne},
                {"=", Op::Eq},  {"<", Op::Lt},  {">", Op::Gt}};
    for (const auto& o : kOps) {
      if (s_.compare(pos_, std::char_traits<char>::length(o.text), o.text) == 0) {
        pos_ += std::char_traits<char>::length(o.text);
        return MakeNode(o.op, std::move(left), ParseOperand());
      }
    }
    return left;  // a Boolean field or a parenthesised condition on its own
  }
  NodePtr ParseOperand() {
    SkipBlanks();
    if (pos_ >= s_.size()) Fail("operand expected");
    const char c = s_[pos_];
    if (c == '(') {
      ++pos_;
      // Starts again at the loosest level, so parentheses can hold a full condition. No node is
      // made for them; the inner tree is returned as it is.
      NodePtr n = ParseOr();
      SkipBlanks();
      if (pos_ >= s_.size() || s_[pos_] != ')') Fail("')' expected");
      ++pos_;
      return n;
    }
    if (c == '\'') {
      std::string text;
      for (++pos_;; ++pos_) {
        if (pos_ >= s_.size()) Fail("unterminated text");
        if (s_[pos_] == '\'') {
          // For a doubled quote one quote is added, and this step plus the loop's own moves past
          // both: 'it''s' gives it's.
          if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
            text += '\'';
            ++pos_;
            continue;
          }
          ++pos_;
          break;
        }
        text += s_[pos_];
      }
      auto n = MakeNode(Op::Literal);
      n->value = text;
      return n;
    }
    if (c == '[' || c == '"') {
      const char close = c == '[' ? ']' : '"';
      const size_t end = s_.find(close, pos_ + 1);
      if (end == std::string::npos) Fail("unterminated field name");
      auto n = MakeNode(Op::Field);
      n->name = s_.substr(pos_ + 1, end - pos_ - 1);
      // A field used twice is listed twice, in the order of the text.
      names_.push_back(n->name);
      pos_ = end + 1;
      return n;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
      size_t end = pos_ + 1;
      // A sign continues the number only right after an exponent letter: 1e-5 is one number, while
      // 1-5 stops after the 1.
      while (end < s_.size() &&
             (std::isdigit(static_cast<unsigned char>(s_[end])) || s_[end] == '.' ||
              s_[end] == 'e' || s_[end] == 'E' ||
              ((s_[end] == '-' || s_[end] == '+') && (s_[end - 1] == 'e' || s_[end - 1] == 'E'))))
        ++end;
      const std::string number = s_.substr(pos_, end - pos_);
      long double v = 0;
      if (!TryStrToFloat(number, v)) Fail("bad number '" + number + "'");
      auto n = MakeNode(Op::Literal);
      int64_t i = 0;
      // The float reading decides whether the number is valid; the integer reading then keeps
      // whole numbers exact. As a double, 9007199254740993 would lose its last digit.
      if (TryStrToInt64(number, i))
        n->value = static_cast<long long>(i);
      else
        n->value = static_cast<double>(v);
      pos_ = end;
      return n;
    }
    if (IsNameChar(c)) {
      size_t end = pos_;
      while (end < s_.size() && IsNameChar(s_[end])) ++end;
      const std::string word = s_.substr(pos_, end - pos_);
      std::string upper = word;
      // Only the copy is upper-cased for the keyword test; a field name keeps its written case. A
      // field really named TRUE can be written as [TRUE], since that branch tests no keywords.
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      pos_ = end;
      auto n = MakeNode(Op::Literal);
      if (upper == "TRUE")
        n->value = true;
      else if (upper == "FALSE")
        n->value = false;
      else if (upper == "NULL")
        n->value = Variant::Null();
      else {
        n->op = Op::Field;
        n->name = word;
        names_.push_back(word);
      }
      return n;
    }
    Fail("unexpected character");
  }

  const std::string& s_;
  std::vector<std::string>& names_;
  size_t pos_ = 0;
};

using Resolver = std::function<Variant(const std::string&)>;

Variant Operand(const FilterExpression::Node& n, const Resolver& field) {
  return n.op == Op::Field ? field(n.name) : n.value;
}

// A quoted literal compared with a date or number field takes the field's kind of value.
Variant Align(const Variant& literal, const Variant& other) {
  // Only texts are converted, and only when the other side has a value whose kind can be followed.
  if (literal.Type() != VarType::Text || other.IsEmptyOrNull()) return literal;
  // A text that does not convert stays a text and is compared as such, so a bad literal does not
  // stop the filter.
  try {
    if (other.Type() == VarType::DateTime) return literal.AsDateTime();
    if (other.IsNumeric()) return literal.AsExtended();
    if (other.Type() == VarType::Boolean) return literal.AsBoolean();
  } catch (const Error&) {
  }
  return literal;
}

bool Compare(const FilterExpression::Node& n, const Resolver& field, bool ci, bool partial) {
  Variant a = Operand(*n.left, field);
  Variant b = Operand(*n.right, field);
  if (n.left->op == Op::Literal) a = Align(a, b);
  if (n.right->op == Op::Literal) b = Align(b, a);
  // Applies to <> as well, and to A = NULL, which is therefore false for every record; IS NULL is
  // the test for missing values.
  if (a.IsEmptyOrNull() || b.IsEmptyOrNull()) return false;
  // Runs after Align, so a literal that became a date or number no longer counts as a pattern.
  // 'AB*' matches ABC, and '*' alone matches every value that is not empty or Null.
  if (partial && (n.op == Op::Eq || n.op == Op::Ne) && n.right->op == Op::Literal &&
      b.Type() == VarType::Text) {
    const std::string pattern = b.AsString();
    if (!pattern.empty() && pattern.back() == '*') {
      std::string prefix = pattern.substr(0, pattern.size() - 1);
      std::string text = a.AsString();
      if (ci) prefix = FoldCase(prefix), text = FoldCase(text);
      const bool match = text.compare(0, prefix.size(), prefix) == 0;
      return n.op == Op::Eq ? match : !match;
    }
  }
  const int c = CompareValues(a, b, ci);
  switch (n.op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Gt: return c > 0;
    case Op::Le: return c <= 0;
    case Op::Ge: return c >= 0;
    default: return false;
  }
}

bool Eval(const FilterExpression::Node& n, const Resolver& field, bool ci, bool partial) {
  switch (n.op) {
    // The right side is evaluated only when the left has not settled the result, so its fields may
    // not be read at all.
    case Op::Or: return Eval(*n.left, field, ci, partial) || Eval(*n.right, field, ci, partial);
    case Op::And: return Eval(*n.left, field, ci, partial) && Eval(*n.right, field, ci, partial);
    // Logic has two values: for a Null A, A = 1 is false and so NOT (A = 1) is true.
    case Op::Not: return !Eval(*n.left, field, ci, partial);
    case Op::IsNull: return Operand(*n.left, field).IsEmptyOrNull();
    case Op::IsNotNull: return !Operand(*n.left, field).IsEmptyOrNull();
    case Op::Field:
    case Op::Literal: {
      const Variant v = Operand(n, field);
      // The Null test comes first, so a missing Boolean counts as false and is not converted.
      return !v.IsEmptyOrNull() && v.AsBoolean();
    }
    default: return Compare(n, field, ci, partial);
  }
}

}  // namespace

// Defined here because destroying root_ needs the complete Node, which the header only declares.
FilterExpression::~FilterExpression() = default;

std::shared_ptr<const FilterExpression> FilterExpression::Parse(const std::string& text) {
  // The constructor is private, so std::make_shared could not call it.
  std::shared_ptr<FilterExpression> e(new FilterExpression());
  // The parser keeps references to the text and to the name list, and both outlive it here. If
  // parsing throws, the half-built expression is released with e.
  Parser parser(text, e->fieldNames_);
  e->root_ = parser.ParseAll();
  return e;
}

bool FilterExpression::Evaluate(const Resolver& field, bool caseInsensitive,
                                bool partialCompare) const {
  return Eval(*root_, field, caseInsensitive, partialCompare);
}

}  // namespace quorix

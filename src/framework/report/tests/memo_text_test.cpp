// Memo texts: literals and bracketed expressions.

#include <gtest/gtest.h>

#include "framework/report/memo_text.h"
#include "framework/report/report_template.h"

namespace quorix {
namespace {

using Kind = MemoTextPart::Kind;

// Splits memo texts into parts, each either literal text or one bracketed expression: a page
// number, a page total, the date, a field, a variable or a ValorEscrito call. Parts keep the order
// of the text, so in the first test the literals fall on the even indexes. Malformed input must
// throw and not pass through as a literal.
TEST(MemoText, SplitsLiteralsAndExpressions) {
  const auto parts =
      ParseMemoText("Página [Page#] de [TotalPages#] - [QryDatos.\"NOM_EMPL\"] [gStTitulo] [Date]");
  ASSERT_EQ(parts.size(), 10u);
  EXPECT_EQ(parts[0], (MemoTextPart{Kind::Literal, "Página ", {}, {}}));
  EXPECT_EQ(parts[1].kind, Kind::PageNumber);
  EXPECT_EQ(parts[3].kind, Kind::TotalPages);
  EXPECT_EQ(parts[5], (MemoTextPart{Kind::Field, {}, "QryDatos", "NOM_EMPL"}));
  EXPECT_EQ(parts[7], (MemoTextPart{Kind::Variable, "gStTitulo", {}, {}}));
  EXPECT_EQ(parts[9].kind, Kind::Date);
}

TEST(MemoText, ReadsValorEscritoOverAFieldOrANumber) {
  EXPECT_EQ(ParseMemoText("[ValorEscrito(<QryDatos.\"SAL_BASI\">)]")[0],
            (MemoTextPart{Kind::ValorEscritoField, {}, "QryDatos", "SAL_BASI"}));
  // Blanks inside the call and a field without angle brackets or quotes give the same part as the
  // strict form above.
  EXPECT_EQ(ParseMemoText("[ ValorEscrito( QryDatos.SAL_BASI ) ]")[0],
            (MemoTextPart{Kind::ValorEscritoField, {}, "QryDatos", "SAL_BASI"}));
  EXPECT_EQ(ParseMemoText("[ValorEscrito(-12.5)]")[0],
            (MemoTextPart{Kind::ValorEscritoNumber, "-12.5", {}, {}}));
}

TEST(MemoText, DoubledBracketIsALiteral) {
  // LiteralMemoText escapes the opening brackets. The text may come back in several literal parts,
  // so they are joined before comparing.
  const auto parts = ParseMemoText(LiteralMemoText("Salario [COP] [x"));
  std::string text;
  for (const auto& p : parts) {
    EXPECT_EQ(p.kind, Kind::Literal);
    text += p.text;
  }
  EXPECT_EQ(text, "Salario [COP] [x");
  // The first two brackets make one literal bracket and the third opens the expression, which is
  // therefore part 1.
  EXPECT_EQ(ParseMemoText("[[[Page#]")[1].kind, Kind::PageNumber);
}

TEST(MemoText, QuotedFieldMayHoldABracket) {
  EXPECT_EQ(ParseMemoText("[Q.\"A]B\"]")[0], (MemoTextPart{Kind::Field, {}, "Q", "A]B"}));
}

class MalformedMemoText : public ::testing::TestWithParam<const char*> {};

TEST_P(MalformedMemoText, IsRefusedWithAMessage) {
  EXPECT_THROW(ParseMemoText(GetParam()), ReportTemplateError);
}

// Covers unclosed brackets and quotes, empty names, unknown functions, and names holding a blank,
// a bracket or a semicolon.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedMemoText,
                         ::testing::Values("[", "abc [QryDatos.\"X\"", "[]", "[ ]", "[Foo#]",
                                           "[Q.\"X]", "[Q.\"\"]", "[Shell(\"rm\")]",
                                           "[ValorEscrito()]", "[ValorEscrito(<Q.\"X\")]",
                                           "[ValorEscrito(Q.X]", "[A B]", "[Q.]", "[A[B]",
                                           "[A;DROP]"));

}  // namespace
}  // namespace quorix

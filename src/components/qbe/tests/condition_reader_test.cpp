// The condition reader: what it accepts, and that it refuses everything else naming the field and
// the offending token.
#include "components/qbe/condition_reader.h"

#include <gtest/gtest.h>

namespace quorix {
namespace {

// Runs condition texts through one shared reader, built on first use from a list of columns and an
// extra table qualifier, and checks what it accepts and what it refuses. Accepted texts are turned
// back into text and read again, which must give the same tokens. Refused texts must raise a
// ConditionError that carries the field label and the exact token. The last tests cover the
// limits, the column check and the helpers for literals and numbers.
const ConditionReader& Reader() {
  static const ConditionReader reader({"COD_EMPL", "NOM_EMPL", "E.FEC_NACI", "SAL_BASI"},
                                      {"NM_CONTR"});
  return reader;
}

// The shape says where the text stands: AfterColumn starts with an operator because the column is
// already in front of it, while Whole names its own columns.
struct Accepted {
  const char* text;
  ConditionShape shape;
};

class ConditionReaderAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(ConditionReaderAccepts, AndReReadsToTheSameTokens) {
  const auto tokens = Reader().Read(GetParam().text, GetParam().shape, "Campo");
  EXPECT_FALSE(tokens.empty());
  // Tokens are compared, not texts, because spacing may change on the way: "between    1 and 9"
  // need not come back with its four spaces.
  EXPECT_EQ(Reader().Read(ConditionText(tokens), GetParam().shape, "Campo"), tokens);
}

// In the AfterColumn shape only the first comparison lacks its column; in "= 5 or COD_EMPL = 6"
// the second one names it. Names match in either case, and FEC_NACI is accepted bare although the
// reader was given E.FEC_NACI. In 'O''Brien' the doubled quote is part of the literal and does not
// end it.
INSTANTIATE_TEST_SUITE_P(
    Forms, ConditionReaderAccepts,
    ::testing::Values(Accepted{"> 5", ConditionShape::AfterColumn},
                      Accepted{"<>7", ConditionShape::AfterColumn},
                      Accepted{">= 1.5e3", ConditionShape::AfterColumn},
                      Accepted{"!= -2", ConditionShape::AfterColumn},
                      Accepted{"between    1 and 9", ConditionShape::AfterColumn},
                      Accepted{"not between 1 and 9", ConditionShape::AfterColumn},
                      Accepted{"IN ( 1, 2,3 ) ", ConditionShape::AfterColumn},
                      Accepted{"not in ('A','B')", ConditionShape::AfterColumn},
                      Accepted{"IS NULL", ConditionShape::AfterColumn},
                      Accepted{"is not null", ConditionShape::AfterColumn},
                      Accepted{"like 'AN%'", ConditionShape::AfterColumn},
                      Accepted{"NOT LIKE '_x'", ConditionShape::AfterColumn},
                      Accepted{"= 'O''Brien'", ConditionShape::AfterColumn},
                      Accepted{"= 5 or COD_EMPL = 6", ConditionShape::AfterColumn},
                      Accepted{"> 5 and (NOM_EMPL like 'A%' or NOT NOM_EMPL IS NULL)",
                               ConditionShape::AfterColumn},
                      Accepted{"= SAL_BASI * 2 + (COD_EMPL - 1) / 3", ConditionShape::AfterColumn},
                      Accepted{"= 'ñandú € 日本'", ConditionShape::AfterColumn},
                      Accepted{"> '2024-01-31'", ConditionShape::AfterColumn},
                      Accepted{"COD_EMPL > 5 OR NOM_EMPL LIKE 'A%'", ConditionShape::Whole},
                      Accepted{"UPPER(TRIM(nom_empl)) = 'ANA' AND coalesce(SAL_BASI, 0) > 0",
                               ConditionShape::Whole},
                      Accepted{"E.FEC_NACI >= '2000-01-01' and FEC_NACI < '2001-01-01'",
                               ConditionShape::Whole},
                      Accepted{"NM_CONTR.COD_EMPL = E.COD_EMPL", ConditionShape::Whole},
                      Accepted{"SUBSTR(NOM_EMPL, 1, 2) || 'x' = 'ANx'", ConditionShape::Whole},
                      Accepted{"((COD_EMPL = .5))", ConditionShape::Whole},
                      Accepted{"NOT (COD_EMPL IN (1, 2))", ConditionShape::Whole}));

struct Refused {
  const char* text;
  ConditionShape shape;
  const char* token;  // the offending token the error names
};

class ConditionReaderRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(ConditionReaderRefuses, NamingTheFieldAndTheToken) {
  try {
    Reader().Read(GetParam().text, GetParam().shape, "Nombre del Empleado");
    // FAIL records the failure and returns from the test body, so the handler below sees only
    // errors raised by Read.
    FAIL() << "accepted: " << GetParam().text;
  } catch (const ConditionError& e) {
    EXPECT_EQ(e.Field(), "Nombre del Empleado");
    EXPECT_EQ(e.Token(), GetParam().token) << e.what();
    EXPECT_NE(std::string(e.what()).find("\"Nombre del Empleado\""), std::string::npos) << e.what();
    // The message must quote the token as well, so that the user sees which part of the text to
    // change.
    EXPECT_NE(std::string(e.what()).find(std::string("\"") + GetParam().token + "\""),
              std::string::npos)
        << e.what();
  }
}

constexpr auto W = ConditionShape::Whole;
constexpr auto A = ConditionShape::AfterColumn;

// The expected token is the one where reading cannot go on. "= 1 OR 1 = 1) OR (1 = 1" has balanced
// counts, yet stops at the first ")", which nothing opened. When the text ends too early the last
// token is named, as OR in "= 1 OR", and an unclosed literal is named by its opening quote. Bytes
// that cannot be shown are reported in hex, so byte 1 appears as the four characters \x01.
INSTANTIATE_TEST_SUITE_P(
    Hostile, ConditionReaderRefuses,
    ::testing::Values(
        Refused{"= 1; DELETE FROM GN_USUAR", A, ";"}, Refused{"= 1 -- comment", A, "--"},
        Refused{"= 1 /* x */", A, "/*"}, Refused{"IN (SELECT COD_USUA FROM GN_USUAR)", A, "SELECT"},
        Refused{"= 1 UNION SELECT 1", A, "UNION"}, Refused{"= 'abc", A, "'"},
        Refused{"= E'\\x27'", A, "E'"}, Refused{"= X'41'", A, "X'"},
        Refused{"= \"NOM_EMPL\"", A, "\""}, Refused{"= `x`", A, "`"}, Refused{"= ’abc’", A, "’"},
        Refused{"= ＇abc＇", A, "＇"}, Refused{"= PASSWORD", A, "PASSWORD"},
        Refused{"= sleep(5)", A, "sleep"}, Refused{"= pg_sleep(5)", A, "pg_sleep"},
        Refused{"= 1 OR 1 = 1) OR (1 = 1", A, ")"}, Refused{"COD_EMPL = 1) OR (1 = 1", W, ")"},
        Refused{"= 1 OR", A, "OR"}, Refused{"COD_EMPL = :P_CLAVE", W, ":"},
        Refused{"= 0x41", A, "0x41"}, Refused{"5", A, "5"},
        Refused{"COD_EMPL COD_EMPL", W, "COD_EMPL"},
        Refused{"= GN_USUAR.COD_EMPL", A, "GN_USUAR.COD_EMPL"}, Refused{"= 'a\x01'", A, "\\x01"},
        Refused{"= 'a\xff'", A, "\\xFF"}, Refused{"= 1 \\", A, "\\"}, Refused{"= $$x$$", A, "$"},
        Refused{"= 1 ::text", A, ":"}, Refused{"= 1 ~ 2", A, "~"}, Refused{"IS NOT", A, "NOT"},
        Refused{"BETWEEN 1 OR 2", A, "OR"}, Refused{"IN 1", A, "1"}));

TEST(ConditionReader, RefusesAnEmptyCondition) {
  // Blank text raises an error and does not yield an empty token list.
  EXPECT_THROW(Reader().Read("   ", ConditionShape::Whole, "Campo"), ConditionError);
}

TEST(ConditionReader, RefusesTextsOverTheLimitAndDeepNesting) {
  // The operator, the space and the two quotes add four characters to kMaxLength, so the text is
  // just over the limit.
  const std::string longText = "= '" + std::string(ConditionReader::kMaxLength, 'a') + "'";
  EXPECT_THROW(Reader().Read(longText, ConditionShape::AfterColumn, "Campo"), ConditionError);
  // The parentheses balance and the inner comparison is valid, so the depth of 200 is the only
  // reason to refuse it.
  const std::string deep = std::string(200, '(') + "COD_EMPL = 1" + std::string(200, ')');
  EXPECT_THROW(Reader().Read(deep, ConditionShape::Whole, "Campo"), ConditionError);
  const std::string signs = "= " + std::string(500, '-') + "1";
  EXPECT_THROW(Reader().Read(signs, ConditionShape::AfterColumn, "Campo"), ConditionError);
}

// Qualifier and column are checked separately. E is known from E.FEC_NACI and then serves for
// NOM_EMPL too, and NM_CONTR serves for any listed column. X fails as a qualifier, COD_USUA as a
// column.
TEST(ConditionReader, AllowsPlainAndQualifiedColumnsOnly) {
  EXPECT_TRUE(Reader().AllowsColumn("cod_empl"));
  EXPECT_TRUE(Reader().AllowsColumn("FEC_NACI"));
  EXPECT_TRUE(Reader().AllowsColumn("E.NOM_EMPL"));
  EXPECT_TRUE(Reader().AllowsColumn("NM_CONTR.SAL_BASI"));
  EXPECT_FALSE(Reader().AllowsColumn("X.COD_EMPL"));
  EXPECT_FALSE(Reader().AllowsColumn("COD_USUA"));
}

TEST(ConditionReader, QuotedLiteralDoublesQuotesAndRefusesControlBytes) {
  EXPECT_EQ(QuotedLiteral("O'Brien"), "'O''Brien'");
  // The result starts with three quotes: the opening one and the doubled one from the text.
  // Everything after them stays inside the literal.
  EXPECT_EQ(QuotedLiteral("'; DROP TABLE X; --"), "'''; DROP TABLE X; --'");
  // The explicit length of 3 keeps the NUL byte in the string; built from the bare pointer it
  // would end after "a".
  EXPECT_THROW(QuotedLiteral(std::string("a\0b", 3), "Campo"), ConditionError);
  // A lone 0xC3 starts a two-byte UTF-8 sequence that never finishes, so the text is not valid
  // UTF-8.
  EXPECT_THROW(QuotedLiteral("\xc3"), ConditionError);
}

TEST(ConditionReader, TellsNumbers) {
  for (const char* n : {"5", "-5", "1.25", "1e3", "2E-4"}) EXPECT_TRUE(IsConditionNumber(n)) << n;
  // The whole text has to be a number. "5 or 1=1" only begins with one, and "1." lacks digits
  // after its point.
  for (const char* n : {"", "5a", "1.", "5 or 1=1", "0x10", "."})
    EXPECT_FALSE(IsConditionNumber(n)) << n;
}

}  // namespace
}  // namespace quorix

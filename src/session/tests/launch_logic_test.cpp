/*
 * Checks the pure parts of a launch: criteria normalisation, the storing of the nine arguments,
 * the parsing of the launch text and the auditor test. The cases sit mostly at the borders, such
 * as empty texts, missing fields and a tail one character too long.
 */
#include <gtest/gtest.h>

#include "platform/error.h"
#include "session/criteria.h"
#include "session/launch_params.h"
#include "session/launch_text.h"

namespace quorix {
namespace {

struct CriteriaCase {
  const char* criteria;
  const char* normalised;
};

// GoogleTest calls this to print a parameter; the brackets make blank and empty criteria visible
// in a failure message.
void PrintTo(const CriteriaCase& c, std::ostream* os) { *os << '[' << c.criteria << ']'; }

class CriteriaNormalisation : public testing::TestWithParam<CriteriaCase> {};

TEST_P(CriteriaNormalisation, KeepsTheLastTokenThatBeginsWithAnd) {
  EXPECT_EQ(NormalizeCriteria(GetParam().criteria), GetParam().normalised);
}

// The cases show that the match ignores case and looks only at the start of a token, so "ANDREA"
// counts. When several tokens match, the last one wins, and quotes keep a whole condition together
// as one token.
INSTANTIATE_TEST_SUITE_P(
    Cases, CriteriaNormalisation,
    testing::Values(CriteriaCase{"/F \"AND COD_EMPL = 5\"", "AND COD_EMPL = 5"},
                    CriteriaCase{"   ", "   "},  // blank text is not normalised
                    CriteriaCase{"", ""}, CriteriaCase{"/F \"COD_EMPL = 5\"", ""},
                    CriteriaCase{"AND A=1", "AND"},  // unquoted words are tokens of their own
                    CriteriaCase{"\"and x = 1\" \"AND y = 2\" tail", "AND y = 2"},
                    CriteriaCase{"x \"and  lower  \"", "and  lower"},
                    CriteriaCase{"ANDREA", "ANDREA"},
                    CriteriaCase{"/F \"AND open quote", "AND open quote"},
                    CriteriaCase{"  /F   \"AND NOM = 'Ana María'\"  ", "AND NOM = 'Ana María'"}));

TEST(CriteriaTokens, SplitsWordsAndQuotedTexts) {
  EXPECT_EQ(CriteriaTokens("a  b \"c d\" e"), (std::vector<std::string>{"a", "b", "c d", "e"}));
  // Text without a space or quote stays a single token.
  EXPECT_EQ(CriteriaTokens("abab"), (std::vector<std::string>{"abab"}));
}

TEST(LaunchArguments, StoreInTheirFieldsAndSplitTheVersion) {
  LaunchParams p;
  StoreLaunchArguments({"ignored", "DCOM", "host-text", "srv:7001", "ana", "secret", "12D",
                        "/F \"AND X=1\"", "2.4.1;2024-03-01 10:00"},
                       p);
  EXPECT_EQ(p.gStTipoConex, "DCOM");
  EXPECT_EQ(p.gStSesionHost, "host-text");
  EXPECT_EQ(p.gStServidor, "srv:7001");
  EXPECT_EQ(p.gStUsuaHost, "ana");
  EXPECT_EQ(p.gStPassHost, "secret");
  EXPECT_EQ(p.gStEmprTipo, "12D");
  EXPECT_EQ(p.gStCriterio, "AND X=1");
  EXPECT_EQ(p.gStVersionCliente, "2.4.1");
  EXPECT_EQ(p.gStFechaCliente, "2024-03-01 10:00");
  EXPECT_EQ(p.server.bridgeGuid, "{EDB5DBD6-A969-45D6-8492-8D5FA4660D20}");
  EXPECT_EQ(p.server.bridgePublicToken, "e41d6b03fc87d25a");

  // The same object is stored into again, so the date and password of the first load must
  // disappear. The version without a semicolon leaves the date empty.
  StoreLaunchArguments({"other", "", "", "", "", "", "", "", "2.5"}, p);
  EXPECT_EQ(p.gStVersionCliente, "2.5");
  EXPECT_EQ(p.gStFechaCliente, "");
  EXPECT_EQ(p.gStPassHost, "");
}

TEST(LaunchText, FindsCompanyTypeAndHandle) {
  const LaunchText t = ParseLaunchText("12DSSNNSSNSN4711");
  EXPECT_EQ(t.company, "12");
  EXPECT_EQ(t.userType, "D");
  EXPECT_EQ(t.typePosition, 3);
  EXPECT_EQ(t.handle, "4711");
  EXPECT_EQ(LaunchHandleNumber(t), 4711);
}

TEST(LaunchText, PrefersCThenDThenA) {
  // "C" wins from the far end of the text although "A" stands at position 2.
  EXPECT_EQ(ParseLaunchText("5ASSSSSSSSSC").userType, "C");
  EXPECT_EQ(ParseLaunchText("5ADSSSSSSSSS").userType, "D");
  EXPECT_EQ(ParseLaunchText("5ASSSSSSSSS").typePosition, 2);
}

TEST(LaunchText, RefusesATextWithoutTypeAndLeavesAnEmptyOneEmpty) {
  try {
    ParseLaunchText("7");
    // Reached only when nothing was thrown, so a silent success fails the test.
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Tipo de Usuario Invalido");
  }
  const LaunchText empty = ParseLaunchText("");
  EXPECT_EQ(empty.typePosition, 0);
  EXPECT_EQ(empty.company, "");
  EXPECT_EQ(LaunchHandleNumber(empty), 0);
  // "3C" ends right after the letter, so the handle text is empty and is read as 0, like that of
  // an empty launch text.
  EXPECT_EQ(LaunchHandleNumber(ParseLaunchText("3C")), 0);
  // Parsing accepts any handle text; the error comes only when it is turned into a number.
  EXPECT_THROW(LaunchHandleNumber(ParseLaunchText("3CSSSSSSSSSxyz")), ConvertError);
}

TEST(AuditorArgument, NeedsTheLetterAtThePositionAndAShortTail) {
  EXPECT_TRUE(IsAuditorArgument("12A", 3));
  EXPECT_TRUE(IsAuditorArgument("12ASSSSSSSS", 3));    // eight after the letter
  // Twelve characters less position 3 leave nine, which is no longer below the limit; the case
  // above leaves eight.
  EXPECT_FALSE(IsAuditorArgument("12ASSSSSSSSS", 3));  // nine after it
  EXPECT_FALSE(IsAuditorArgument("12D", 3));
  // Position 3 lies beyond the two characters, so the answer is false before any letter is read.
  EXPECT_FALSE(IsAuditorArgument("1A", 3));
  // Position 0 is what an empty launch text gives, and it marks no auditor even when the argument
  // is just "A".
  EXPECT_FALSE(IsAuditorArgument("A", 0));
}

}  // namespace
}  // namespace quorix

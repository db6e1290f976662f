/*
 * Runs formulas through TMathParser and checks what a caller can read afterwards: the error flag,
 * the token error code, the value and the position. Each test installs its handlers, sets the
 * formula, calls Parse and only then reads the results. Failures come in two kinds: a syntax error
 * has a non-zero code and reaches the error handler, while a calculation error only sets the flag
 * and leaves the code at 0. The table of cases covers the grammar and the domains of the
 * functions; the separate tests cover handlers, reuse, number reading, hostile input and long
 * formulas.
 */
#include "engine/math_parser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorix {
namespace {

// Variables every case may use; names are matched as written, case included.
const std::map<std::string, long double, std::less<>> kVariables = {
    {"A", 2}, {"B", 3}, {"C", 4}, {"VAR.01", 7}, {"Sal_Base", 1500}, {"X1", 0.5L}};

// An unknown name returns without touching found, which arrives as false, so the parser treats it
// as a syntax error with code 3. The transparent comparison of the map lets find take the
// string_view directly.
void LookUp(TMathParser&, std::string_view name, long double& value, bool& found) {
  const auto it = kVariables.find(name);
  if (it == kVariables.end()) return;
  value = it->second;
  found = true;
}

// When fails is set, value is not read: the test then demands a ParseValue of 0. A failing case
// with code 0 is a calculation error, any other code a syntax error.
struct Case {
  const char* formula;
  long double value;  // expected when it succeeds
  bool fails;
  int code;  // TokenError
};

// These fill the fails column, which is why success is false.
constexpr bool kOk = false;
constexpr bool kFails = true;

std::string Nested(int pairs) { return std::string(pairs, '(') + "7" + std::string(pairs, ')'); }

class MathParserCase : public ::testing::TestWithParam<Case> {};

TEST_P(MathParserCase, EvaluatesOrFailsWithTheCode) {
  const Case& c = GetParam();
  TMathParser parser;
  parser.SetOnGetVar(LookUp);
  parser.SetParseString(c.formula);
  parser.Parse();
  EXPECT_EQ(parser.ParseError(), c.fails) << c.formula;
  EXPECT_EQ(parser.TokenError(), c.code) << c.formula;
  if (c.fails) {
    EXPECT_EQ(parser.ParseValue(), 0) << c.formula;
  } else {
    // The tolerance is relative, because powers and functions may be off in the last bits: 512
    // allows about 5E-13. For an expected 0 it shrinks to 0, so "COS(9E18)*0" must match exactly.
    EXPECT_NEAR(static_cast<double>(parser.ParseValue()), static_cast<double>(c.value),
                1e-15 * std::fabs(static_cast<double>(c.value)))
        << c.formula;
  }
}

// Some results follow from how the text splits into tokens. "2^3^2" groups to the right, 2^9 =
// 512. In "-2^2" the minus applies to the 2 first, and a negative base has no logarithm. "1.2.3"
// is the number 1.2 followed by .3, and "1E+12345" leaves its fifth exponent digit over, so both
// end in code 4 like "2 3". "1/0+" reports the syntax error, not the division. ROUND takes ties to
// the even neighbour: 2.5 gives 2 and 3.5 gives 4.
INSTANTIATE_TEST_SUITE_P(
    Formulas, MathParserCase,
    ::testing::Values(
        // precedence and grouping
        Case{"A+B*C", 14, kOk, 0}, Case{"(A+B)*C", 20, kOk, 0}, Case{"1-2-3", -4, kOk, 0},
        Case{"8/4/2", 1, kOk, 0}, Case{"2*3^2", 18, kOk, 0}, Case{"2^3^2", 512, kOk, 0},
        Case{" 2 ^ 3 ^ 2 ", 512, kOk, 0},
        // unary minus
        Case{"-A*B", -6, kOk, 0}, Case{"3*-2", -6, kOk, 0}, Case{"2^-1", 0.5L, kOk, 0},
        Case{"2^-2", 0.25L, kOk, 0}, Case{"1--2", 3, kOk, 0}, Case{"-(1+2)", -3, kOk, 0},
        Case{"--2", 0, kFails, 3}, Case{"+2", 0, kFails, 3}, Case{"-2^2", 0, kFails, 0},
        // power goes through logarithms
        Case{"0^2", 0, kFails, 0}, Case{"(0-2)^2", 0, kFails, 0}, Case{"2^16400", 0, kFails, 0},
        // numbers
        Case{".5*2", 1, kOk, 0}, Case{"5.", 5, kOk, 0}, Case{"1e3", 1000, kOk, 0},
        Case{"2.5E-1", 0.25L, kOk, 0}, Case{"1E+1234/1E+1234", 1, kOk, 0}, Case{".", 0, kFails, 3},
        Case{"1+.", 0, kFails, 3}, Case{"1.2.3", 0, kFails, 4}, Case{"1E+12345", 0, kFails, 4},
        Case{"2E", 0, kFails, 0}, Case{"2E+", 0, kFails, 0}, Case{"1E5000", 0, kFails, 0},
        // functions
        Case{"sqrt(4)", 2, kOk, 0}, Case{"Sqr(3)", 9, kOk, 0}, Case{"SQRT 4", 0, kFails, 5},
        Case{"SQRTX", 0, kFails, 3}, Case{"ABS(-3)", 3, kOk, 0},
        Case{"ATAN(1)*4", 3.14159265358979323846L, kOk, 0}, Case{"SIN(0)+COS(0)", 1, kOk, 0},
        Case{"EXP(1)", 2.71828182845904523536L, kOk, 0}, Case{"LN(EXP(2))", 2, kOk, 0},
        Case{"ROUND(2.5)", 2, kOk, 0}, Case{"ROUND(3.5)", 4, kOk, 0},
        Case{"ROUND(-2.5)", -2, kOk, 0}, Case{"TRUNC(-2.7)", -2, kOk, 0},
        Case{"BASE(5)+CANT(0)", 5, kOk, 0}, Case{"LN(0)", 0, kFails, 0},
        Case{"SQRT(-1)", 0, kFails, 0}, Case{"BASE(-1)", 0, kFails, 0},
        Case{"CANT(-1)", 0, kFails, 0}, Case{"EXP(11357)", 0, kFails, 0},
        Case{"SQR(1E2467)", 0, kFails, 0}, Case{"ROUND(1000000001)", 0, kFails, 0},
        Case{"TRUNC(-1E9)", -1e9, kOk, 0}, Case{"COS(9E18)*0", 0, kOk, 0},
        Case{"SIN(9.1E18)", 0, kFails, 0}, Case{"ABS", 0, kFails, 5},
        // identifiers
        Case{"VAR.01*2", 14, kOk, 0}, Case{"Sal_Base/X1", 3000, kOk, 0},
        Case{"var.01", 0, kFails, 3}, Case{"A+Unknown", 0, kFails, 3},
        // calculation errors do not stop the reading
        Case{"1 / 0", 0, kFails, 0}, Case{"1/0+", 0, kFails, 3},
        Case{"1E4000*1E4000", 0, kFails, 0}, Case{"!", 0, kFails, 0}, Case{"1+!", 0, kFails, 0},
        Case{"1!", 0, kFails, 4},
        // syntax errors
        Case{"", 0, kFails, 3}, Case{"   ", 0, kFails, 3}, Case{"(1+2", 0, kFails, 6},
        Case{"1+2)", 0, kFails, 4}, Case{"ABS(-3", 0, kFails, 6}, Case{"2 3", 0, kFails, 4},
        Case{"1\t+2", 0, kFails, 4}, Case{"1+\t2", 0, kFails, 3}, Case{"1\n", 0, kFails, 4},
        Case{"1+2#", 0, kFails, 4}, Case{"A*()", 0, kFails, 3}));

TEST(MathParser, TwelveNestedParenthesesFitAndThirteenOverflowTheStack) {
  TMathParser parser;
  parser.SetParseString(Nested(12));
  parser.Parse();
  EXPECT_FALSE(parser.ParseError());
  EXPECT_EQ(parser.ParseValue(), 7);
  parser.SetParseString(Nested(13));
  parser.Parse();
  EXPECT_TRUE(parser.ParseError());
  EXPECT_EQ(parser.TokenError(), TMathParser::kErrStackFull);
}

// Positions count from 1. A token that cannot stand where it is gives the position of its first
// character, blanks skipped: the 3 of "2  3" is at 4. An unknown name gives the position just past
// it: Nope fills 3 to 6, so 7. A formula that ends too early gives its length plus 1.
TEST(MathParser, SyntaxErrorLeavesPositionAtTheOffendingToken) {
  const struct {
    const char* formula;
    std::size_t position;
  } cases[] = {{"1+)", 3},  {"2  3", 4},   {"12+ab#", 6},  {"", 1},
               {"(1+2", 5}, {"SQRT 4", 6}, {"A+Nope*2", 7}};
  for (const auto& c : cases) {
    TMathParser parser;
    parser.SetOnGetVar(LookUp);
    parser.SetParseString(c.formula);
    parser.Parse();
    EXPECT_TRUE(parser.ParseError()) << c.formula;
    EXPECT_EQ(parser.Position(), c.position) << c.formula;
  }
}

TEST(MathParser, ParseErrorHandlerIsCalledOnceForSyntaxErrorsOnly) {
  TMathParser parser;
  std::vector<int> codes;
  parser.SetOnParseError([&](TMathParser&, int code) { codes.push_back(code); });
  for (const char* formula : {"1+", "1/0", "(1", "2+3"}) {
    parser.SetParseString(formula);
    parser.Parse();
  }
  // "1+" lacks an operand and "(1" its closing parenthesis; "1/0" fails without a call, and "2+3"
  // succeeds.
  EXPECT_EQ(codes, (std::vector<int>{3, 6}));
}

TEST(MathParser, HandlerIsCalledOncePerOccurrenceInOrderWithTheNameAsWritten) {
  TMathParser parser;
  std::vector<std::string> names;
  parser.SetOnGetVar([&](TMathParser&, std::string_view name, long double& value, bool& found) {
    // found must be reset before each call, or a handler that ignores an unknown name would pass
    // on the answer to the previous one.
    EXPECT_FALSE(found);
    names.emplace_back(name);
    value = static_cast<long double>(name.size());
    found = true;
  });
  parser.SetParseString("Ab.c1 + x_2*Ab.c1 - SQRTX");
  parser.Parse();
  EXPECT_FALSE(parser.ParseError());
  // The values are the name lengths 5, 3, 5 and 5. Ab.c1 is asked for twice, so no answer is
  // reused, and SQRTX is one name, not the function SQRT.
  EXPECT_EQ(parser.ParseValue(), 5 + 3 * 5 - 5);
  EXPECT_EQ(names, (std::vector<std::string>{"Ab.c1", "x_2", "Ab.c1", "SQRTX"}));
}

TEST(MathParser, WithoutHandlerEveryIdentifierIsUnknown) {
  TMathParser parser;
  parser.SetParseString("A");
  parser.Parse();
  EXPECT_TRUE(parser.ParseError());
  EXPECT_EQ(parser.TokenError(), 3);
}

TEST(MathParser, HandlerExceptionLeavesParse) {
  TMathParser parser;
  parser.SetOnGetVar([](TMathParser&, std::string_view, long double&, bool&) {
    throw std::runtime_error("no data");
  });
  parser.SetParseString("1+A");
  EXPECT_THROW(parser.Parse(), std::runtime_error);
}

TEST(MathParser, HandlerMayEvaluateNestedFormulasWithFreshInstances) {
  // A variable defined by a formula over other variables, as the calculation modules do it.
  const std::map<std::string, std::string, std::less<>> formulas = {
      {"TOTAL", "BASE(SUELDO)+BONO"}, {"SUELDO", "1000*2"}, {"BONO", "SUELDO/10"}};
  // The lambda calls itself through this variable by reference, so it needs a named std::function
  // that outlives every Parse using it.
  std::function<void(TMathParser&, std::string_view, long double&, bool&)> resolve =
      [&](TMathParser&, std::string_view name, long double& value, bool& found) {
        const auto it = formulas.find(name);
        if (it == formulas.end()) return;
        // The outer instance is still in the middle of its own Parse here, so the nested formula
        // gets a parser of its own.
        TMathParser inner;
        inner.SetOnGetVar(resolve);
        inner.SetParseString(it->second);
        inner.Parse();
        // A nested formula that failed would yield 0 here and still count as found.
        value = inner.ParseValue();
        found = true;
      };
  TMathParser outer;
  outer.SetOnGetVar(resolve);
  outer.SetParseString("TOTAL*2");
  outer.Parse();
  EXPECT_FALSE(outer.ParseError());
  // SUELDO is 2000 and BONO 2000/10 = 200, so TOTAL is 2200 and the doubled result 4400.
  EXPECT_EQ(outer.ParseValue(), 4400);
}

TEST(MathParser, ReusedInstanceStartsEachParseClean) {
  TMathParser parser;
  // Stops with two parentheses open and a division by zero behind it; neither the stack nor the
  // error flag may reach the next Parse.
  parser.SetParseString("((1/0");
  parser.Parse();
  EXPECT_TRUE(parser.ParseError());
  parser.SetParseString("2*(3+4)");
  parser.Parse();
  EXPECT_FALSE(parser.ParseError());
  EXPECT_EQ(parser.TokenError(), 0);
  EXPECT_EQ(parser.ParseValue(), 14);
}

TEST(MathParser, NumbersAreCorrectlyRoundedWhateverTheLocale) {
  // A locale whose decimal separator is a comma must not change how "." is read.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // A later setlocale call may overwrite the string it returned, so the name is copied before the
  // locale changes.
  const std::string saved = previous ? previous : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  // 1E27 still fits a 64-bit significand exactly, since 5^27 is below 2^64; 1E28 no longer does
  // and has to be rounded. Other texts carry more digits than the format holds or lie near the
  // ends of its range.
  const char* texts[] = {"0.1",
                         "3.141592653589793238",
                         "3.14159265358979323846",
                         "123456789012345678.9",
                         "9999999999999999999",
                         "0.000001234",
                         "1E27",
                         "1E28",
                         "1.5E-30",
                         "12345678901234567890123",
                         "7E4931",
                         "4.9E-4950",
                         "0.30000000000000000004"};
  for (const char* text : texts) {
    TMathParser parser;
    parser.SetParseString(text);
    parser.Parse();
    EXPECT_FALSE(parser.ParseError()) << text;
    // strtold_l reads with its own "C" locale, so the expected value does not depend on the global
    // one just set. The comparison below is exact.
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    const long double expected = strtold_l(text, nullptr, c);
    freelocale(c);
    EXPECT_EQ(parser.ParseValue(), expected) << text;
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(MathParser, HostileInputEndsInAnErrorWithACode) {
  std::string binary;
  for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
  // The formulas are std::string because one of them contains a NUL, which needs the explicit
  // length 4. Its literal is split since "\02" would be read as a single octal escape.
  const struct {
    std::string formula;
    int code;
  } cases[] = {
      {std::string(10000, '(') + "1" + std::string(10000, ')'), 1},
      {std::string(100000, '9'), 4},  // 80 digits are one number, the rest the next
      {"1+" + std::string(100000, ' '), 3},
      {binary, 3},
      {std::string("1+\0"
                   "2",
                   4),
       3},  // a NUL byte is a bad character
      {std::string(70000, '-') + "1", 3},
      {"SQRT" + std::string(50000, 'X'), 3},
  };
  for (const auto& c : cases) {
    TMathParser parser;
    parser.SetOnGetVar(LookUp);
    parser.SetParseString(c.formula);
    parser.Parse();
    EXPECT_TRUE(parser.ParseError()) << c.formula.substr(0, 20);
    EXPECT_EQ(parser.TokenError(), c.code) << c.formula.substr(0, 20);
    EXPECT_EQ(parser.ParseValue(), 0);
  }
}

// A handler that changes ParseString while it is read: reading goes on at the same index of
// the new text, and stops (the end of the formula) when the new text is shorter than that.
TEST(MathParser, HandlerThatChangesTheFormulaIsReadOnAtTheSameIndex) {
  struct Case {
    const char* formula;
    const char* replacement;  // set when the handler resolves "AB"
    bool error;
    long double value;
    std::size_t position;
  };
  const std::string longer = "1+AB" + std::string(200, ' ') + "+5";  // moves the text elsewhere
  // Reading resumes at index 4, just after AB, so AB is not asked for again. The text "1" is
  // shorter than that, which leaves 1+2 = 3 and position 5. In the long text 200 blanks are
  // skipped before +5, giving 8.
  const Case cases[] = {
      {"1+AB+3", "1+AB*10", false, 21, 8},  // 1 + 2*10
      {"1+AB+3", "1", false, 3, 5},         // nothing after AB any more
      {"1+AB+3", longer.c_str(), false, 8, longer.size() + 1},
      {"AB 7", "AB", false, 2, 3},
  };
  for (const Case& c : cases) {
    TMathParser parser;
    parser.SetOnGetVar(
        [&c](TMathParser& sender, std::string_view name, long double& value, bool& found) {
          if (name != "AB") return;
          value = 2;
          found = true;
          sender.SetParseString(c.replacement);
        });
    parser.SetParseString(c.formula);
    parser.Parse();
    EXPECT_EQ(parser.ParseError(), c.error) << c.formula << " -> " << c.replacement;
    EXPECT_EQ(parser.ParseValue(), c.value) << c.formula << " -> " << c.replacement;
    EXPECT_EQ(parser.Position(), c.position) << c.formula << " -> " << c.replacement;
  }
}

// Whatever bits a handler returns, a value that is no finite number ends in a calculation
// error, alone or through the operations, as the platform classifies it.
TEST(MathParser, HandlerValuesThatAreNoFiniteNumberFail) {
  struct Bits {
    uint64_t significand;
    uint16_t signExponent;
  };
  const Bits values[] = {
      {0x8000000000000000ull, 0x7FFF},  // infinity
      {0xC000000000000000ull, 0xFFFF},  // a quiet NaN
      {0x4000000000000000ull, 0x3FFF},  // an unnormal: no integer bit
      {0x0000000000000001ull, 0x0000},  // the smallest denormal
      {0x8000000000000000ull, 0x0000},  // a pseudo-denormal
      {0x0000000000000000ull, 0x8000},  // -0
  };
  for (const Bits& bits : values) {
    long double value = 0;
    // The x87 format keeps the significand in bytes 0 to 7 and the sign with the exponent in bytes
    // 8 and 9; the rest of the long double is padding.
    std::memcpy(&value, &bits.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &bits.signExponent, 2);
    for (const char* formula : {"A", "A+1", "A*2", "A/3", "1-A"}) {
      TMathParser parser;
      parser.SetOnGetVar([value](TMathParser&, std::string_view, long double& v, bool& found) {
        v = value;
        found = true;
      });
      parser.SetParseString(formula);
      parser.Parse();
      long double expected = value;
      const std::string_view f = formula;
      if (f == "A+1") expected = value + 1;
      if (f == "A*2") expected = value * 2;
      if (f == "A/3") expected = value / 3;
      if (f == "1-A") expected = 1 - value;
      // Both the handler's value and the result count: a value that is not finite must fail even
      // where the formula does no arithmetic.
      EXPECT_EQ(parser.ParseError(), !std::isfinite(value) || !std::isfinite(expected))
          << formula << " with bits " << std::hex << bits.signExponent << ":" << bits.significand;
      if (!parser.ParseError()) {
        long double got = parser.ParseValue();
        // Ten bytes leave out the padding, and comparing bits tells -0 from 0, which == would not.
        EXPECT_EQ(std::memcmp(&got, &expected, 10), 0)
            << formula << " " << std::hex << bits.significand;
      }
    }
  }
}

TEST(MathParser, LongFormulasPastSixteenBitPositionsEvaluate) {
  // The text grows to 80001 characters, past the 65535 a 16-bit index can hold. Sums group to the
  // left, so each one is reduced before the next term and the stack stays shallow.
  std::string formula = "0";
  for (int i = 0; i < 40000; ++i) formula += "+1";
  TMathParser parser;
  parser.SetParseString(formula);
  parser.Parse();
  EXPECT_FALSE(parser.ParseError());
  EXPECT_EQ(parser.ParseValue(), 40000);
}

}  // namespace
}  // namespace quorix

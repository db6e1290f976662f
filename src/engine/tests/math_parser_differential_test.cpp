// Checks the evaluator against muparser on generated formulas of the grammar both accept:
// numbers, + - * /, parentheses, a unary minus before an operand, SQRT ABS EXP LN SIN COS.
#include <gtest/gtest.h>
#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/math_parser.h"

namespace quorix {
namespace {

// Random formulas; every operand, term, sum and function call written is also kept on its own,
// so the peer can evaluate the intermediate results too.
class FormulaGenerator {
 public:
  explicit FormulaGenerator(unsigned seed) : random_(seed) {}

  std::string Next() {
    parts_.clear();
    angles_.clear();
    divisors_.clear();
    return Expr(0, false);
  }
  const std::vector<std::string>& Parts() const { return parts_; }
  // The arguments of sin and cos, and the divisors.
  const std::vector<std::string>& Angles() const { return angles_; }
  const std::vector<std::string>& Divisors() const { return divisors_; }

 private:
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  std::string Keep(std::string text) {
    parts_.push_back(text);
    return text;
  }

  std::string Expr(int depth, bool small) {
    std::string out;
    const int terms = 1 + Pick(depth < 2 ? 3 : 2);
    for (int i = 0; i < terms; ++i) {
      if (i > 0) out += Pick(2) ? " + " : " - ";
      out += Term(depth, small);
    }
    return Keep(out);
  }

  std::string Term(int depth, bool small) {
    std::string out;
    const int factors = 1 + Pick(depth < 2 ? 3 : 2);
    for (int i = 0; i < factors; ++i) {
      const bool divides = i > 0 && Pick(2);
      if (i > 0) out += divides ? "/" : "*";
      if (Pick(5) == 0) out += "-";  // a unary minus applies to the next operand only
      const std::string atom = Atom(depth, small);
      if (divides) divisors_.push_back(atom);
      out += atom;
    }
    return Keep(out);
  }

  std::string Atom(int depth, bool small) {
    static const char* const kFunctions[] = {"sqrt", "abs", "exp", "ln", "sin", "cos"};
    const int kind = depth >= 3 ? 0 : Pick(4);
    if (kind <= 1) return small ? SmallNumber() : Number();
    if (kind == 2) return "(" + Expr(depth + 1, small) + ")";
    const std::string function = kFunctions[Pick(6)];
    // exp stays on small arguments so that both number formats hold the result
    const bool trigonometric = function == "sin" || function == "cos";
    const std::string argument =
        function == "exp" ? SmallNumber() : Expr(depth + 1, small || trigonometric);
    if (trigonometric) angles_.push_back(argument);
    return Keep(function + "(" + argument + ")");
  }

  std::string Number() {
    std::string out = std::to_string(Pick(50));
    if (Pick(2)) out += "." + std::to_string(Pick(100));
    return out;
  }

  std::string SmallNumber() { return std::to_string(Pick(4)) + "." + std::to_string(Pick(100)); }

  std::mt19937 random_;
  std::vector<std::string> parts_;
  std::vector<std::string> angles_;
  std::vector<std::string> divisors_;
};

// muparser's value of a text, or NaN.
double PeerValue(const std::string& text) {
  mu::Parser peer;
  peer.SetExpr(text);
  return peer.Eval();
}

TEST(MathParserDifferential, AgreesWithMuparserOnTenThousandFormulas) {
  FormulaGenerator generator(20240917);
  TMathParser ours;
  int compared = 0;
  int bothFailed = 0;
  int strictlyEqual = 0;  // within 1e-12 of the result itself
  int mismatches = 0;
  int illConditioned = 0;
  while (compared < 10000) {
    const std::string formula = generator.Next();
    // The sine of a large angle, or a division by a value close to 0, turns the last bits of
    // a double into visible digits; such formulas say nothing about the evaluator and are left
    // out.
    bool illConditionedFormula = false;
    for (const std::string& angle : generator.Angles()) {
      if (!(std::fabs(PeerValue(angle)) <= 100)) illConditionedFormula = true;
    }
    for (const std::string& divisor : generator.Divisors()) {
      const double value = std::fabs(PeerValue(divisor));
      if (value > 0 && value < 1e-2) illConditionedFormula = true;
    }
    if (illConditionedFormula) {
      ++illConditioned;
      continue;
    }
    ours.SetParseString(formula);
    ours.Parse();
    if (ours.TokenError() == TMathParser::kErrStackFull) continue;  // deeper than our stack allows
    ASSERT_EQ(ours.TokenError(), 0) << formula;
    ++compared;

    // The peer lets infinities and NaN run through; a calculation fails for it when any
    // intermediate result is not finite. The largest intermediate sets the scale of rounding.
    double theirs = 0;
    bool theyFail = false;
    long double scale = 0;
    try {
      theirs = PeerValue(formula);
      for (const std::string& part : generator.Parts()) {
        const double value = PeerValue(part);
        if (!std::isfinite(value)) theyFail = true;
        scale = std::max(scale, static_cast<long double>(std::fabs(value)));
      }
    } catch (const mu::Parser::exception_type& e) {
      FAIL() << formula << ": " << e.GetMsg();
    }
    if (ours.ParseError() || theyFail) {
      if (ours.ParseError() && theyFail) {
        ++bothFailed;
      } else if (++mismatches <= 20) {
        ADD_FAILURE() << formula << ": ours " << (ours.ParseError() ? "fails" : "succeeds")
                      << ", muparser gives " << theirs;
      }
      continue;
    }
    const long double value = ours.ParseValue();
    const long double difference = std::fabs(value - theirs);
    const long double magnitude =
        std::max(std::fabs(value), std::fabs(static_cast<long double>(theirs)));
    if (difference <= 1e-12L * magnitude) {
      ++strictlyEqual;
    } else if (difference > 1e-12L * std::max(magnitude, scale) && ++mismatches <= 20) {
      ADD_FAILURE() << formula << ": ours " << static_cast<double>(value) << ", muparser "
                    << theirs;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(bothFailed, 100);  // the generator reaches the failing domains too
  EXPECT_GT(strictlyEqual, 8000);
  std::printf("compared %d formulas: %d within 1e-12 of the result, %d within 1e-12 of the largest "
              "intermediate, %d failing in both; %d left out as ill-conditioned\n",
              compared, strictlyEqual, compared - bothFailed - strictlyEqual - mismatches,
              bothFailed, illConditioned);
}

}  // namespace
}  // namespace quorix

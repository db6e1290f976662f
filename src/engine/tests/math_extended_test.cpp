// The integer extended arithmetic against the x87 itself: wherever an operation takes the
// operands it must give the very bits the x87 gives, and it must decline every case it does
// not handle, on crafted edge cases and on millions of random operands.
#include "engine/math_extended.h"

#include "engine/math_functions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace quorix::math_extended {
namespace {

using Operation = bool (*)(Ext, Ext, Ext&);

struct Case {
  const char* name;
  Operation soft;
  long double (*x87)(long double, long double);
};

long double X87Add(long double a, long double b) { return a + b; }
long double X87Subtract(long double a, long double b) { return a - b; }
long double X87Multiply(long double a, long double b) { return a * b; }
long double X87Divide(long double a, long double b) { return a / b; }

const Case kCases[] = {{"add", Add, X87Add},
                       {"subtract", Subtract, X87Subtract},
                       {"multiply", Multiply, X87Multiply},
                       {"divide", Divide, X87Divide}};

// The x87 result as the bits of the format (the padding of the slot cleared).
Ext Bits(long double v) { return FromLongDouble(v); }

// Checks one pair; counts how often the operation declined a pair of normal operands whose
// result lies inside the range, where only a difference from a power of two may need the x87.
void Check(const Case& c, Ext a, Ext b, long& declined) {
  const long double x87 = c.x87(ToLongDouble(a), ToLongDouble(b));
  const Ext expected = Bits(x87);
  Ext soft{};
  if (!c.soft(a, b, soft)) {
    const uint64_t e = expected.signExponent & kExponentMask;
    if (IsNormal(a) && IsNormal(b) && IsNormal(expected) && e > 1 && e < 0x7FFE) {
      ++declined;
      const bool addLike = c.soft == Add || c.soft == Subtract;
      ASSERT_TRUE(addLike) << c.name << " declined " << std::hexfloat << ToLongDouble(a) << " and "
                           << ToLongDouble(b);
    }
    return;
  }
  ASSERT_TRUE(IsNormal(a) && IsNormal(b)) << c.name << " took an operand that is no normal number";
  ASSERT_EQ(soft.significand, expected.significand)
      << c.name << " " << std::hexfloat << ToLongDouble(a) << " " << ToLongDouble(b);
  ASSERT_EQ(soft.signExponent, expected.signExponent)
      << c.name << " " << std::hexfloat << ToLongDouble(a) << " " << ToLongDouble(b);
}

// Operands with few set bits, near powers of two, with long runs of ones and at the ends of the
// exponent range: where rounding ties, carries and cancellations happen.
std::vector<Ext> EdgeOperands() {
  std::vector<Ext> values;
  const uint64_t significands[] = {kIntegerBit,
                                   kIntegerBit | 1,
                                   kIntegerBit | 2,
                                   ~uint64_t{0},
                                   ~uint64_t{0} - 1,
                                   kIntegerBit | (kIntegerBit >> 1),
                                   0xC000000000000001ull,
                                   0xAAAAAAAAAAAAAAAAull,
                                   0xFFFFFFFF00000000ull,
                                   0x8000000080000000ull,
                                   0,
                                   1,
                                   0x4000000000000000ull};
  const uint64_t exponents[] = {0,          1,      2,         63,         64,
                                65,         66,     127,       kBias - 70, kBias - 64,
                                kBias - 1,  kBias,  kBias + 1, kBias + 63, kBias + 64,
                                kBias + 65, 0x7FFD, 0x7FFE,    0x7FFF};
  for (uint64_t s : significands) {
    for (uint64_t e : exponents) {
      values.push_back(Ext{s, e});
      values.push_back(Ext{s, e | kSignBit});
    }
  }
  return values;
}

TEST(MathExtended, EdgeOperandsGiveTheX87Bits) {
  const std::vector<Ext> values = EdgeOperands();
  for (const Case& c : kCases) {
    long declined = 0;
    for (const Ext& a : values) {
      for (const Ext& b : values) {
        Check(c, a, b, declined);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(MathExtended, RandomOperandsGiveTheX87Bits) {
  std::mt19937_64 random(20261222);
  for (const Case& c : kCases) {
    long declined = 0;
    constexpr long kPairs = 1'000'000;
    for (long i = 0; i < kPairs; ++i) {
      // Exponents close together most of the time (carries, cancellation), anywhere else now
      // and then; significands either random or with a short random tail.
      const uint64_t ea = kBias - 40 + random() % 80;
      const uint64_t spread = i % 8 == 0 ? random() % 0x7FFF : random() % 70;
      const uint64_t eb = random() % 2 ? ea + spread : (ea > spread ? ea - spread : 1);
      uint64_t sa = random() | kIntegerBit;
      uint64_t sb = random() | kIntegerBit;
      if (i % 3 == 0) sb = (sa & ~uint64_t{0xFFFF}) | (random() & 0xFFFF);
      if (i % 5 == 0) sa &= ~uint64_t{0} << (random() % 64);
      const Ext a{sa, ea | (random() % 2 ? kSignBit : 0)};
      const Ext b{sb | kIntegerBit, (eb & kExponentMask) | (random() % 2 ? kSignBit : 0)};
      Check(c, a, b, declined);
      if (HasFatalFailure()) return;
    }
    // The rare declined cases stay rare.
    EXPECT_LT(declined, kPairs / 100) << c.name;
  }
}

TEST(MathExtended, IntegersConvertExactly) {
  const int64_t values[] = {
      0,         1,         -1,           2, 3, 10, 255, 1'000'000'007, -999'999'999'999'999'999,
      INT64_MAX, INT64_MIN, INT64_MIN + 1};
  for (int64_t v : values) {
    const Ext expected = Bits(static_cast<long double>(v));
    const Ext soft = FromInteger(v);
    EXPECT_EQ(soft.significand, expected.significand) << v;
    EXPECT_EQ(soft.signExponent, expected.signExponent) << v;
  }
}

// ABS, BASE, CANT, SQR, ROUND and TRUNC on the integer form: wherever they take the argument
// they give the bits of the x87 functions, and they never take one outside the domain.
TEST(MathExtended, ExactFunctionsGiveTheX87Bits) {
  std::vector<long double> arguments = {0.0L,   -0.0L,   0.25L,   0.5L,    -0.5L,    0.75L,
                                        1.0L,   1.5L,    2.5L,    -2.5L,   3.5L,     -3.5L,
                                        -2.7L,  2.7L,    1E9L,    -1E9L,   5.4E8L,   1E9L + 1,
                                        1E300L, -1E300L, 1E2466L, 4E2465L, 1E-4000L, 1E-4940L};
  std::mt19937_64 random(7);
  for (int i = 0; i < 200'000; ++i) {
    const Ext x{random() | kIntegerBit,
                (kBias - 70 + random() % 110) | (random() % 2 ? kSignBit : 0)};
    arguments.push_back(ToLongDouble(x));
    // Halves and whole numbers, where rounding ties.
    arguments.push_back(
        static_cast<long double>(static_cast<int64_t>(random() % 2'000'000) - 1'000'000) / 2);
  }
  const char* names[] = {"ABS", "ATAN", "COS", "EXP",  "LN",   "ROUND",
                         "SIN", "SQRT", "SQR", "BASE", "CANT", "TRUNC"};
  for (int function = 0; function < math_functions::kCount; ++function) {
    long taken = 0;
    for (long double argument : arguments) {
      Ext soft{};
      if (!math_functions::ApplyExactly(function, FromLongDouble(argument), soft)) continue;
      ++taken;
      bool mathError = false;
      const Ext expected = FromLongDouble(math_functions::Apply(function, argument, mathError));
      ASSERT_FALSE(mathError) << names[function] << " took " << argument << " outside its domain";
      ASSERT_EQ(soft.significand, expected.significand) << names[function] << " " << argument;
      ASSERT_EQ(soft.signExponent, expected.signExponent) << names[function] << " " << argument;
    }
    if (((math_functions::kExactFunctions >> function) & 1) != 0) {
      EXPECT_GT(taken, 100'000) << names[function];
    } else {
      EXPECT_EQ(taken, 0) << names[function];
    }
  }
}

}  // namespace
}  // namespace quorix::math_extended

#include "engine/math_functions.h"

#include <cmath>

namespace quorix::math_functions {
namespace {

enum Function { kAbs, kAtan, kCos, kExp, kLn, kRound, kSin, kSqrt, kSqr, kBase, kCant, kTrunc };
static_assert(kTrunc + 1 == kCount);
static_assert(kExactFunctions ==
              (1u << kAbs | 1u << kRound | 1u << kSqr | 1u << kBase | 1u << kCant | 1u << kTrunc));

bool Within(long double x, long double low, long double high) { return x >= low && x <= high; }

// The extended functions straight from the x87 instructions, as the extended format defines
// them; the C library's long double versions compute in software and are several times slower.
// fsin and fcos take arguments up to 2^63, which covers the domain of SIN and COS; fsqrt rounds
// correctly (std::sqrt may call the C library); frndint rounds with the current rounding mode:
// to nearest, a half to the even neighbour.
#define QUORIX_X87_UNARY(name, instruction) \
  long double name(long double x) {         \
    long double r;                          \
    asm(instruction : "=t"(r) : "0"(x));    \
    return r;                               \
  }
QUORIX_X87_UNARY(X87Sin, "fsin")
QUORIX_X87_UNARY(X87Cos, "fcos")
QUORIX_X87_UNARY(X87Sqrt, "fsqrt")
QUORIX_X87_UNARY(X87RoundToEven, "frndint")
#undef QUORIX_X87_UNARY

long double X87Atan(long double x) {
  long double r;
  asm("fpatan" : "=t"(r) : "0"(1.0L), "u"(x) : "st(1)");  // atan(st1 / st0)
  return r;
}

// The functions proper, inlined into every entry point below so that an extended argument
// never crosses a call in memory: an 80-bit value stored and loaded at once stalls the
// pipeline.

__attribute__((always_inline)) inline long double LnOf(long double x) {
  constexpr long double kLn2 = 0.693147180559945309417232121458176568L;
  long double r;
  asm("fyl2x" : "=t"(r) : "0"(x), "u"(kLn2) : "st(1)");  // st1 * log2(st0)
  return r;
}

__attribute__((always_inline)) inline long double ExpOf(long double x) {
  constexpr long double kLog2E = 1.44269504088896340735992468100189214L;
  const long double t = x * kLog2E;
  const long double whole = X87RoundToEven(t);
  long double fraction;
  asm("f2xm1" : "=t"(fraction) : "0"(t - whole));  // 2^f - 1 for |f| <= 1/2
  long double r;
  asm("fscale" : "=t"(r) : "0"(fraction + 1), "u"(whole));  // times 2^whole
  return r;
}

__attribute__((always_inline)) inline long double ApplyTo(int index, long double x,
                                                          bool& mathError) {
  bool inDomain = true;
  long double result = 0;
  switch (index) {
    case kAbs: result = std::fabs(x); break;
    case kAtan: result = X87Atan(x); break;
    case kCos:
      inDomain = Within(x, -9E18L, 9E18L);
      if (inDomain) result = X87Cos(x);
      break;
    case kExp:
      inDomain = Within(x, -11356.0L, 11356.0L);
      if (inDomain) result = ExpOf(x);
      break;
    case kLn:
      inDomain = x > 0;
      if (inDomain) result = LnOf(x);
      break;
    case kRound:  // to nearest, a half to the even neighbour
      inDomain = Within(x, -1E9L, 1E9L);
      if (inDomain) result = X87RoundToEven(x);
      break;
    case kSin:
      inDomain = Within(x, -9E18L, 9E18L);
      if (inDomain) result = X87Sin(x);
      break;
    case kSqrt:
      inDomain = x >= 0;
      if (inDomain) result = X87Sqrt(x);
      break;
    case kSqr:
      inDomain = Within(x, -1E2466L, 1E2466L);
      if (inDomain) result = x * x;
      break;
    case kBase:
    case kCant:
      inDomain = x >= 0;
      if (inDomain) result = x;
      break;
    case kTrunc:  // exact through a 64-bit integer inside the domain
      inDomain = Within(x, -1E9L, 1E9L);
      if (inDomain) result = static_cast<long double>(static_cast<int64_t>(x));
      break;
    default: inDomain = false; break;
  }
  if (!inDomain) mathError = true;
  return result;
}

constexpr long double kMaxPowerLog = 11356.0L;  // e^11356 is still inside the extended range

__attribute__((always_inline)) inline long double PowerOf(long double base, long double exponent,
                                                          bool& mathError) {
  if (!(base > 0)) {
    mathError = true;
    return 0;
  }
  const long double product = LnOf(base) * exponent;
  if (!(product >= -kMaxPowerLog && product <= kMaxPowerLog)) {
    mathError = true;
    return 0;
  }
  return ExpOf(product);
}

}  // namespace

bool ApplyExactly(int index, math_extended::Ext x, math_extended::Ext& result) {
  using namespace math_extended;
  const uint64_t sign = x.signExponent & kSignBit;
  const uint64_t exponent = x.signExponent & kExponentMask;
  const bool zero = IsZero(x);
  switch (index) {
    case kAbs:  // the sign cleared, whatever the value
      result = Ext{x.significand, exponent};
      return true;
    case kBase:
    case kCant:  // the argument itself when it is not below 0
      if (!(zero || (IsNormal(x) && sign == 0))) return false;
      result = x;
      return true;
    case kSqr: {
      // Below 2^8191 the square stays inside the range and the argument inside the domain.
      constexpr uint64_t kLimit = kBias + 8191;
      return IsNormal(x) && exponent < kLimit && Multiply(x, x, result);
    }
    case kRound:
    case kTrunc: {
      if (zero) {
        result = index == kRound ? x : Ext{0, 0};  // frndint keeps the sign of a zero
        return true;
      }
      // Normal numbers below 2^29, well inside the domain of +-1E9.
      if (!IsNormal(x) || exponent >= kBias + 29) return false;
      uint64_t whole = 0;
      uint64_t fraction = 0;  // the bits below the point, from the highest down
      if (exponent >= kBias) {
        const unsigned shift = 63 - static_cast<unsigned>(exponent - kBias);
        whole = x.significand >> shift;
        fraction = x.significand << (64 - shift);
      } else if (exponent == kBias - 1) {
        fraction = x.significand;  // in [1/2, 1)
      } else {
        fraction = 1;  // below 1/2: only its being above 0 counts
      }
      if (index == kTrunc) {  // through a 64-bit integer: -0.5 gives +0
        result = whole == 0 ? Ext{0, 0} : FromUnsigned(whole, sign);
        return true;
      }
      if (fraction > kIntegerBit || (fraction == kIntegerBit && (whole & 1) != 0)) ++whole;
      result = FromUnsigned(whole, sign);
      return true;
    }
    default: return false;
  }
}

long double Ln(long double x) { return LnOf(x); }
long double Exp(long double x) { return ExpOf(x); }
long double Apply(int index, long double x, bool& mathError) {
  return ApplyTo(index, x, mathError);
}
long double Power(long double base, long double exponent, bool& mathError) {
  return PowerOf(base, exponent, mathError);
}

math_extended::Ext Power(math_extended::Ext base, math_extended::Ext exponent, bool& mathError) {
  using namespace math_extended;
  return FromLongDouble(PowerOf(ToLongDouble(base), ToLongDouble(exponent), mathError));
}

math_extended::Ext Apply(int index, math_extended::Ext x, bool& mathError) {
  using namespace math_extended;
  return FromLongDouble(ApplyTo(index, ToLongDouble(x), mathError));
}

}  // namespace quorix::math_functions

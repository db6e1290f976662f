#pragma once
// Arithmetic on the 80-bit extended format in integer registers. Internal to the evaluator.
//
// Ext holds the two parts of the x87 extended format: the 64-bit significand, with its integer
// bit, and the sign with the 15-bit exponent; Load and Store read and write them where a long
// double keeps them (offsets 0 and 8 of a 16-byte slot). The operations here give exactly the
// result the x87 gives with its default control word (64-bit precision, rounding to nearest with
// ties to even) whenever both operands are normal numbers and the result is a normal number
// too; in every other case (zeros, denormals, infinities, NaNs, invalid encodings, overflow,
// underflow) they say so and the caller lets the x87 compute.
//
// Why not the x87 itself: an 80-bit store is slow and cannot be forwarded to a later load, so a
// value stored on the parser stack and read back at once by the next reduction stalls the
// pipeline. Integer stores forward.

#include <cstdint>
#include <cstring>

namespace quorix::math_extended {

constexpr uint32_t kBias = 16383;
constexpr uint32_t kExponentMask = 0x7FFF;
constexpr uint32_t kSignBit = 0x8000;
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

struct Ext {
  uint64_t significand;
  uint64_t signExponent;  // sign bit 15, exponent bits 0-14; the bits above are 0
};

inline Ext Load(const void* slot) {
  Ext x;
  std::memcpy(&x.significand, slot, 8);
  uint16_t se;
  std::memcpy(&se, static_cast<const char*>(slot) + 8, 2);
  x.signExponent = se;
  return x;
}

// Writes the value and 0 into the six padding bytes of a 16-byte slot, as two 8-byte stores.
inline void Store(void* slot, Ext x) {
  std::memcpy(slot, &x.significand, 8);
  std::memcpy(static_cast<char*>(slot) + 8, &x.signExponent, 8);
}

inline Ext FromLongDouble(long double v) {
  unsigned char bytes[16] = {};
  std::memcpy(bytes, &v, 10);
  return Load(bytes);
}

inline long double ToLongDouble(Ext x) {
  static_assert(sizeof(long double) == 16);
  long double v;
  Store(&v, x);
  return v;
}

// A normal number: exponent 1 to 0x7FFE and the integer bit set.
inline bool IsNormal(Ext x) {
  const uint32_t e = static_cast<uint32_t>(x.signExponent) & kExponentMask;
  return e - 1 < kExponentMask - 1 && (x.significand & kIntegerBit) != 0;
}

inline bool IsZero(Ext x) { return x.significand == 0 && (x.signExponent & kExponentMask) == 0; }

// The exact integer `n` as an extended number.
constexpr Ext FromUnsigned(uint64_t n, uint64_t sign = 0) {
  if (n == 0) return Ext{0, sign};
  const int shift = __builtin_clzll(n);
  return Ext{n << shift, sign | (kBias + 63 - static_cast<uint32_t>(shift))};
}

inline Ext FromInteger(int64_t n) {
  return n < 0 ? FromUnsigned(uint64_t{0} - static_cast<uint64_t>(n), kSignBit)
               : FromUnsigned(static_cast<uint64_t>(n));
}

// Rounds a significand `high` (integer bit set) followed by the discarded bits `low` to
// nearest, ties to even, with the unbiased-plus-bias exponent `e`. False when the result is
// not a normal number.
inline bool Round(uint64_t high, uint64_t low, int64_t e, uint64_t sign, Ext& result) {
  if (low > kIntegerBit || (low == kIntegerBit && (high & 1) != 0)) {
    ++high;
    if (high == 0) {
      high = kIntegerBit;
      ++e;
    }
  }
  if (static_cast<uint64_t>(e - 1) >= kExponentMask - 1) return false;
  result = Ext{high, sign | static_cast<uint64_t>(e)};
  return true;
}

inline bool Multiply(Ext a, Ext b, Ext& result) {
  if (!IsNormal(a) || !IsNormal(b)) return false;
  const unsigned __int128 product = static_cast<unsigned __int128>(a.significand) * b.significand;
  uint64_t high = static_cast<uint64_t>(product >> 64);
  uint64_t low = static_cast<uint64_t>(product);
  int64_t e = static_cast<int64_t>(a.signExponent & kExponentMask) +
              static_cast<int64_t>(b.signExponent & kExponentMask) - kBias + 1;
  if ((high & kIntegerBit) == 0) {  // the product of two significands in [1, 2) is below 2
    high = high << 1 | low >> 63;
    low <<= 1;
    --e;
  }
  return Round(high, low, e, (a.signExponent ^ b.signExponent) & kSignBit, result);
}

inline bool Divide(Ext a, Ext b, Ext& result) {
  if (!IsNormal(a) || !IsNormal(b)) return false;
  int64_t e = static_cast<int64_t>(a.signExponent & kExponentMask) -
              static_cast<int64_t>(b.signExponent & kExponentMask) + kBias;
  // The numerator a.significand * 2^63 or * 2^64, so that the quotient has exactly 64 bits.
  uint64_t numeratorHigh, numeratorLow;
  if (a.significand >= b.significand) {
    numeratorHigh = a.significand >> 1;
    numeratorLow = a.significand << 63;
  } else {
    numeratorHigh = a.significand;
    numeratorLow = 0;
    --e;
  }
  uint64_t quotient, remainder;
  asm("divq %[divisor]"
      : "=a"(quotient), "=d"(remainder)
      : "a"(numeratorLow), "d"(numeratorHigh), [divisor] "r"(b.significand)
      : "cc");
  // The discarded part as the rounding sees it: above, at or below half of the divisor, and
  // whether it is exact.
  const uint64_t rest = b.significand - remainder;
  uint64_t low = 0;
  if (remainder > rest) {
    low = kIntegerBit + 1;
  } else if (remainder == rest) {
    low = kIntegerBit;
  } else if (remainder != 0) {
    low = 1;
  }
  return Round(quotient, low, e, (a.signExponent ^ b.signExponent) & kSignBit, result);
}

// a + b; Subtract flips the sign of b first.
inline bool Add(Ext a, Ext b, Ext& result) {
  if (!IsNormal(a) || !IsNormal(b)) return false;
  // x is the operand of the larger magnitude.
  const uint32_t ea = static_cast<uint32_t>(a.signExponent) & kExponentMask;
  const uint32_t eb = static_cast<uint32_t>(b.signExponent) & kExponentMask;
  Ext x = a, y = b;
  uint32_t ex = ea, ey = eb;
  if (ea < eb || (ea == eb && a.significand < b.significand)) {
    x = b;
    y = a;
    ex = eb;
    ey = ea;
  }
  const uint32_t distance = ex - ey;
  const uint64_t sign = x.signExponent & kSignBit;
  const bool sameSign = ((a.signExponent ^ b.signExponent) & kSignBit) == 0;
  if (distance > 64) {
    // y is below half a unit in the last place of x: the sum rounds to x, and so does the
    // difference unless x is a power of two (the places below it are finer).
    if (sameSign || x.significand != kIntegerBit) {
      result = x;
      return true;
    }
    return false;
  }
  // Both significands in 128 bits, y aligned to x: exact for a distance of up to 64.
  const unsigned __int128 wideX = static_cast<unsigned __int128>(x.significand) << 64;
  const unsigned __int128 wideY = (static_cast<unsigned __int128>(y.significand) << 64) >> distance;
  int64_t e = ex;
  uint64_t high, low;
  if (sameSign) {
    const unsigned __int128 sum = wideX + wideY;
    if (sum < wideX) {  // a carry out of the 128 bits: the sum is 2^128 + sum
      high = static_cast<uint64_t>(sum >> 65) | kIntegerBit;
      low = static_cast<uint64_t>(sum >> 1) | static_cast<uint64_t>(sum & 1);
      ++e;
    } else {
      high = static_cast<uint64_t>(sum >> 64);
      low = static_cast<uint64_t>(sum);
    }
  } else {
    unsigned __int128 difference = wideX - wideY;
    if (difference == 0) {
      result = Ext{0, 0};  // x - x is +0 when rounding to nearest
      return true;
    }
    const uint64_t top = static_cast<uint64_t>(difference >> 64);
    const int shift =
        top != 0 ? __builtin_clzll(top) : 64 + __builtin_clzll(static_cast<uint64_t>(difference));
    difference <<= shift;
    e -= shift;
    high = static_cast<uint64_t>(difference >> 64);
    low = static_cast<uint64_t>(difference);
  }
  return Round(high, low, e, sign, result);
}

inline bool Subtract(Ext a, Ext b, Ext& result) {
  b.signExponent ^= kSignBit;
  return Add(a, b, result);
}

}  // namespace quorix::math_extended

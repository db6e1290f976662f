#include "engine/math_functions.h"

#include <cmath>

namespace quorix::math_functions {
namespace {

enum Function { kAbs, kAtan, kCos, kExp, kLn, kRound, kSin, kSqrt, kSqr, kBase, kCant, kTrunc, kCount };

// In the order a word is compared with them.
constexpr std::string_view kNames[kCount] = {"ABS",  "ATAN", "COS", "EXP",  "LN",   "ROUND",
                                             "SIN",  "SQRT", "SQR", "BASE", "CANT", "TRUNC"};

// A name of at most 8 characters packed into one integer, so a lookup compares integers.
constexpr uint64_t Pack(std::string_view name) {
  uint64_t key = 0;
  for (char c : name) key = (key << 8) | static_cast<unsigned char>(c);
  return key;
}

constexpr uint64_t kKeys[kCount] = {Pack(kNames[0]), Pack(kNames[1]), Pack(kNames[2]),  Pack(kNames[3]),
                                    Pack(kNames[4]), Pack(kNames[5]), Pack(kNames[6]),  Pack(kNames[7]),
                                    Pack(kNames[8]), Pack(kNames[9]), Pack(kNames[10]), Pack(kNames[11])};

bool Within(long double x, long double low, long double high) { return x >= low && x <= high; }

}  // namespace

int Find(std::string_view upperName) {
  if (upperName.size() < 2 || upperName.size() > 5) return -1;
  const uint64_t key = Pack(upperName);
  for (int i = 0; i < kCount; ++i) {
    if (kKeys[i] == key) return i;
  }
  return -1;
}

std::string_view Name(int index) { return kNames[index]; }

long double Apply(int index, long double x, bool& mathError) {
  bool inDomain = true;
  long double result = 0;
  switch (index) {
    case kAbs: result = std::fabs(x); break;
    case kAtan: result = std::atan(x); break;
    case kCos:
      inDomain = Within(x, -9E18L, 9E18L);
      if (inDomain) result = std::cos(x);
      break;
    case kExp:
      inDomain = Within(x, -11356.0L, 11356.0L);
      if (inDomain) result = std::exp(x);
      break;
    case kLn:
      inDomain = x > 0;
      if (inDomain) result = std::log(x);
      break;
    case kRound:  // to nearest, a half to the even neighbour
      inDomain = Within(x, -1E9L, 1E9L);
      if (inDomain) result = std::nearbyint(x);
      break;
    case kSin:
      inDomain = Within(x, -9E18L, 9E18L);
      if (inDomain) result = std::sin(x);
      break;
    case kSqrt:
      inDomain = x >= 0;
      if (inDomain) result = std::sqrt(x);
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
    case kTrunc:
      inDomain = Within(x, -1E9L, 1E9L);
      if (inDomain) result = std::trunc(x);
      break;
    default: inDomain = false; break;
  }
  if (!inDomain) mathError = true;
  return result;
}

}  // namespace quorix::math_functions

#pragma once
// The functions a formula may call, by name: their lookup and their domains. Internal to the
// evaluator.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/math_extended.h"

namespace quorix::math_functions {

constexpr int kCount = 12;
constexpr std::size_t kMaxNameLength = 5;

// In the order a word is compared with them.
constexpr std::string_view kNames[kCount] = {"ABS", "ATAN", "COS", "EXP",  "LN",   "ROUND",
                                             "SIN", "SQRT", "SQR", "BASE", "CANT", "TRUNC"};

// A name of at most 8 characters packed into one integer, first character highest, so a lookup
// compares integers. The token reader packs a word the same way while it scans it.
constexpr uint64_t Pack(std::string_view name) {
  uint64_t key = 0;
  for (char c : name) key = (key << 8) | static_cast<unsigned char>(c);
  return key;
}

// A perfect hash of the packed names into 16 slots: the multiplier gives every name its own slot.
constexpr uint64_t kHashMultiplier = 0xf78047cfd788c7cdull;
constexpr unsigned HashSlot(uint64_t key) {
  return static_cast<unsigned>((key * kHashMultiplier) >> 60);
}

struct HashEntry {
  uint64_t key;  // 0: no function in this slot
  int8_t index;
};
constexpr std::array<HashEntry, 16> MakeHashTable() {
  std::array<HashEntry, 16> table{};
  for (int i = 0; i < kCount; ++i)
    table[HashSlot(Pack(kNames[i]))] = HashEntry{Pack(kNames[i]), static_cast<int8_t>(i)};
  return table;
}
constexpr std::array<HashEntry, 16> kHashTable = MakeHashTable();

constexpr bool EveryNameHasItsSlot() {
  for (int i = 0; i < kCount; ++i) {
    if (kHashTable[HashSlot(Pack(kNames[i]))].index != i) return false;
  }
  return true;
}
static_assert(EveryNameHasItsSlot());

// The function of the packed upper-case name of `length` characters, or -1 when it is none.
inline int Find(uint64_t key, std::size_t length) {
  if (length < 2 || length > kMaxNameLength) return -1;
  const HashEntry& entry = kHashTable[HashSlot(key)];
  return entry.key == key ? entry.index : -1;
}

// The natural logarithm of x > 0, and e^x for |x| <= 11356, in extended precision.
long double Ln(long double x);
long double Exp(long double x);
// Applies function `index` to x. Outside the function's domain sets mathError and returns 0.
long double Apply(int index, long double x, bool& mathError);
math_extended::Ext Apply(int index, math_extended::Ext x, bool& mathError);
// The power base^exponent through logarithms, e^(ln(base) * exponent): the base must be
// positive and the product between -11356 and 11356, else mathError is set and the result is 0.
long double Power(long double base, long double exponent, bool& mathError);
math_extended::Ext Power(math_extended::Ext base, math_extended::Ext exponent, bool& mathError);

// The functions that need no x87 instruction, on the integer form: ABS, BASE and CANT of
// every value whose sign decides them, SQR, ROUND and TRUNC of normal numbers well inside
// their domains, and zeros. The same bits as Apply. False where Apply must compute (or report
// the domain error).
bool ApplyExactly(int index, math_extended::Ext x, math_extended::Ext& result);

// The functions ApplyExactly may take, as bits by index: ABS, ROUND, SQR, BASE, CANT, TRUNC.
constexpr unsigned kExactFunctions = 1u << 0 | 1u << 5 | 1u << 8 | 1u << 9 | 1u << 10 | 1u << 11;

}  // namespace quorix::math_functions

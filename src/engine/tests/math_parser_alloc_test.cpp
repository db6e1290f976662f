// Parse allocates nothing for a formula without identifiers. This binary replaces the global
// operator new to count allocations.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/math_parser.h"

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace quorix {
namespace {

TEST(MathParserAllocations, ParseOfAFormulaWithoutIdentifiersAllocatesNothing) {
  const char* formulas[] = {
      "1+2*3",
      "((1.5+2.25)*(3-4/5))^2 - SQRT(ABS(-16)) + EXP(LN(7.5)) - SIN(0.5)*COS(0.25) + ATAN(1)",
      "ROUND(2.5)+TRUNC(-2.7)+SQR(1.1)+BASE(3)+CANT(4)+2^3^2+1E-300*1E+300",
      "123456789012345678901234567890.123456789 + 0.000000000000000000000000000001",  // slow
                                                                                      // conversion
      "1/0 + LN(0)",  // calculation errors
      "(((1+2",       // syntax error
      "",
  };
  TMathParser parser;
  int errors = 0;
  parser.SetOnParseError([&](TMathParser&, int) { ++errors; });
  for (const char* formula : formulas) {
    parser.SetParseString(formula);
    const long before = gAllocations.load();
    parser.Parse();
    EXPECT_EQ(gAllocations.load() - before, 0) << formula;
  }
  EXPECT_EQ(errors, 2);
  // The counter does count: a string of this size needs the heap.
  const long before = gAllocations.load();
  std::string big(1000, 'x');
  EXPECT_GT(gAllocations.load() - before, 0);
}

}  // namespace
}  // namespace quorix

/*
 * Checks that a code cannot be entered again while the guard returned by its first Enter is alive.
 */
#include "engine/variable_chain.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace quorix {
namespace {

TEST(VariableChain, ReenteringACodeNamesTheCycleFromItsFirstOccurrence) {
  VariableChain chain;
  auto a = chain.Enter("A");
  auto b = chain.Enter("B");
  auto c = chain.Enter("C");
  try {
    (void)chain.Enter("B");
    FAIL() << "expected a cycle error";
  } catch (const Error& e) {
    // A leads into the loop but is not part of it, so the path starts at B.
    EXPECT_STREQ(e.what(), "Referencia circular entre variables: B -> C -> B");
  }
}

TEST(VariableChain, LeavingOnAnExceptionFreesTheCode) {
  VariableChain chain;
  try {
    // Unwinding destroys this guard, which takes A off the chain.
    auto a = chain.Enter("A");
    throw Error("fallo");
  } catch (const Error&) {
  }
  EXPECT_TRUE(chain.Empty());
  { auto again = chain.Enter("A"); }  // siblings may name the same variable
  { auto again = chain.Enter("A"); }
  EXPECT_TRUE(chain.Empty());
}

}  // namespace
}  // namespace quorix

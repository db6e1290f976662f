#pragma once
// The check of a fuzz target's promises: a broken one aborts, so libFuzzer reports it as a crash.
#include <cstdlib>

inline void Check(bool ok) {
  if (!ok) std::abort();
}

/*
 * Tracks nested variable evaluations: Enter appends a code and hands back a Link whose destructor
 * removes the last one, so links must end in reverse order of entry.
 */
#include "engine/variable_chain.h"

#include <algorithm>

#include "platform/error.h"

namespace quorix {

VariableChain::Link VariableChain::Enter(const std::string& code) {
  const auto first = std::find(codes_.begin(), codes_.end(), code);
  if (first != codes_.end()) {
    std::string cycle;
    // With A, B, C in the chain, entering B gives "B -> C -> B"; A lies outside the cycle and is
    // left out.
    for (auto it = first; it != codes_.end(); ++it) cycle += *it + " -> ";
    throw Error("Referencia circular entre variables: " + cycle + code);
  }
  codes_.push_back(code);
  return Link(*this);
}

}  // namespace quorix

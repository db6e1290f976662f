#pragma once
// The chain of variables being evaluated, outermost first. A formula that names a variable
// already in the chain refers to itself, directly or through other variables; entering it
// again stops the evaluation with an error that names the cycle.

#include <string>
#include <vector>

namespace quorix {

class VariableChain {
 public:
  // Leaves the chain when destroyed, also when the evaluation throws.
  class Link {
   public:
    explicit Link(VariableChain& chain) : chain_(&chain) {}
    Link(Link&& other) noexcept : chain_(other.chain_) { other.chain_ = nullptr; }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    Link& operator=(Link&&) = delete;
    ~Link() {
      if (chain_) chain_->codes_.pop_back();
    }

   private:
    VariableChain* chain_;
  };

  // Adds `code` at the end of the chain. Throws Error "Referencia circular entre variables:
  // A -> B -> A" (the cycle from the first occurrence of `code`) when `code` is already in it.
  [[nodiscard]] Link Enter(const std::string& code);

  bool Empty() const { return codes_.empty(); }

 private:
  std::vector<std::string> codes_;
};

}  // namespace quorix

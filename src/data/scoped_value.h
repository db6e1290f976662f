#pragma once
// ScopedValue: sets a variable for the rest of a scope and restores it at the end, also when an
// exception leaves the scope.

namespace quorix {

template <typename T>
class ScopedValue {
 public:
  ScopedValue(T& ref, T value) : ref_(ref), old_(ref) { ref_ = value; }
  ~ScopedValue() { ref_ = old_; }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& ref_;
  T old_;
};

}  // namespace quorix

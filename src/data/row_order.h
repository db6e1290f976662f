#pragma once
// RowOrder: a sequence of record slots (small integers) kept as an order-statistic tree, so that
// the slot at a position, the position of a slot, insertion at a position and removal each take
// O(log n) expected time. The dataset keeps the records it shows in one, in the order it shows
// them.

#include <cstdint>
#include <vector>

namespace quorix {

class RowOrder {
 public:
  using Slot = uint32_t;
  static constexpr Slot kNone = UINT32_MAX;

  int Size() const { return SizeOf(root_); }
  bool Empty() const { return root_ == kNone; }
  bool Contains(Slot slot) const { return slot < size_.size() && size_[slot] != 0; }

  // The slot at a 0-based position; kNone when out of range.
  Slot At(int position) const;
  // The position of a slot, or -1 when it is not in the sequence.
  int PositionOf(Slot slot) const;

  // Inserts a slot that is not in the sequence before `position` (Size() appends).
  void InsertAt(int position, Slot slot);
  // Where `slot` (not in the sequence) goes among sorted slots: after every slot that `less` does
  // not put after it, so equal slots keep their order of insertion.
  template <typename Less>
  int SortedPosition(Slot slot, Less less) const {
    int position = 0;
    for (Slot x = root_; x != kNone;) {
      if (less(slot, x)) {
        x = left_[x];
      } else {
        position += SizeOf(left_[x]) + 1;
        x = right_[x];
      }
    }
    return position;
  }
  // Removes a slot (nothing when it is not in the sequence).
  void Erase(Slot slot);
  // Replaces the sequence by these slots in this order, in O(n).
  void Assign(const std::vector<Slot>& slots);
  void Clear();

  // Calls visit(slot, position) for every slot in order until it returns true; returns the
  // position it stopped at, or -1.
  template <typename Visit>
  int FindIf(Visit visit) const {
    std::vector<Slot> stack;
    int position = 0;
    for (Slot x = root_; x != kNone || !stack.empty();) {
      if (x != kNone) {
        stack.push_back(x);
        x = left_[x];
        continue;
      }
      x = stack.back();
      stack.pop_back();
      if (visit(x, position)) return position;
      ++position;
      x = right_[x];
    }
    return -1;
  }

 private:
  int SizeOf(Slot x) const { return x == kNone ? 0 : static_cast<int>(size_[x]); }
  void Reserve(Slot slot);
  void Update(Slot x) { size_[x] = static_cast<uint32_t>(SizeOf(left_[x]) + SizeOf(right_[x]) + 1); }
  Slot Merge(Slot a, Slot b);
  // The first `count` slots of `t` go to `left`, the rest to `right`.
  void Split(Slot t, int count, Slot& left, Slot& right);
  uint32_t NextPriority();

  Slot root_ = kNone;
  std::vector<Slot> left_, right_, parent_;
  std::vector<uint32_t> size_;  // size of the subtree; 0 = not in the sequence
  std::vector<uint32_t> priority_;
  uint32_t seed_ = 2463534242u;
};

}  // namespace quorix

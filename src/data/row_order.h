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
  bool Contains(Slot slot) const { return slot < nodes_.size() && nodes_[slot].size != 0; }

  // The slot at a 0-based position; kNone when out of range. Asking for the position next to the
  // one asked before costs O(1) amortized, so reading the rows in order is linear. (It remembers
  // that position, so one RowOrder is not read from two threads at once.)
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
        x = nodes_[x].left;
      } else {
        position += SizeOf(nodes_[x].left) + 1;
        x = nodes_[x].right;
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
        x = nodes_[x].left;
        continue;
      }
      x = stack.back();
      stack.pop_back();
      if (visit(x, position)) return position;
      ++position;
      x = nodes_[x].right;
    }
    return -1;
  }

 private:
  // One node per slot, together so that a step of a walk touches one place.
  struct Node {
    Slot left = kNone, right = kNone, parent = kNone;
    uint32_t size = 0;  // of the subtree; 0 = not in the sequence
    uint32_t priority = 0;
  };
  int SizeOf(Slot x) const { return x == kNone ? 0 : static_cast<int>(nodes_[x].size); }
  void Reserve(Slot slot);
  void Update(Slot x) {
    nodes_[x].size = static_cast<uint32_t>(SizeOf(nodes_[x].left) + SizeOf(nodes_[x].right) + 1);
  }
  Slot Merge(Slot a, Slot b);
  // The first `count` slots of `t` go to `left`, the rest to `right`.
  void Split(Slot t, int count, Slot& left, Slot& right);
  uint32_t NextPriority();
  Slot Next(Slot x) const;
  Slot Prior(Slot x) const;
  void Forget() { lastPosition_ = -1; }

  Slot root_ = kNone;
  std::vector<Node> nodes_;
  uint32_t seed_ = 2463534242u;
  // The last position At was asked for and its slot (forgotten by every change).
  mutable int lastPosition_ = -1;
  mutable Slot lastSlot_ = kNone;
};

}  // namespace quorix

#include "data/row_order.h"

#include <algorithm>
#include <cassert>

namespace quorix {

// A treap: in-order is the sequence, random priorities keep it balanced in expectation, and
// every node knows its subtree size (for positions) and its parent (for PositionOf and Erase).

uint32_t RowOrder::NextPriority() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return seed_;
}

void RowOrder::Reserve(Slot slot) {
  if (slot < size_.size()) return;
  const size_t n = static_cast<size_t>(slot) + 1;
  left_.resize(n, kNone);
  right_.resize(n, kNone);
  parent_.resize(n, kNone);
  size_.resize(n, 0);
  priority_.resize(n, 0);
}

RowOrder::Slot RowOrder::At(int position) const {
  if (position < 0 || position >= Size()) return kNone;
  Slot x = root_;
  while (x != kNone) {
    const int left = SizeOf(left_[x]);
    if (position < left) {
      x = left_[x];
    } else if (position == left) {
      return x;
    } else {
      position -= left + 1;
      x = right_[x];
    }
  }
  return kNone;
}

int RowOrder::PositionOf(Slot slot) const {
  if (!Contains(slot)) return -1;
  int position = SizeOf(left_[slot]);
  for (Slot x = slot; parent_[x] != kNone; x = parent_[x]) {
    const Slot p = parent_[x];
    if (right_[p] == x) position += SizeOf(left_[p]) + 1;
  }
  return position;
}

RowOrder::Slot RowOrder::Merge(Slot a, Slot b) {
  if (a == kNone) return b;
  if (b == kNone) return a;
  if (priority_[a] > priority_[b]) {
    right_[a] = Merge(right_[a], b);
    parent_[right_[a]] = a;
    Update(a);
    return a;
  }
  left_[b] = Merge(a, left_[b]);
  parent_[left_[b]] = b;
  Update(b);
  return b;
}

void RowOrder::Split(Slot t, int count, Slot& left, Slot& right) {
  if (t == kNone) {
    left = right = kNone;
    return;
  }
  if (SizeOf(left_[t]) >= count) {
    Slot l, r;
    Split(left_[t], count, l, r);
    left_[t] = r;
    if (r != kNone) parent_[r] = t;
    Update(t);
    left = l;
    right = t;
  } else {
    Slot l, r;
    Split(right_[t], count - SizeOf(left_[t]) - 1, l, r);
    right_[t] = l;
    if (l != kNone) parent_[l] = t;
    Update(t);
    left = t;
    right = r;
  }
  if (left != kNone) parent_[left] = kNone;
  if (right != kNone) parent_[right] = kNone;
}

void RowOrder::InsertAt(int position, Slot slot) {
  assert(slot != kNone);
  Reserve(slot);
  assert(!Contains(slot));
  left_[slot] = right_[slot] = parent_[slot] = kNone;
  size_[slot] = 1;
  priority_[slot] = NextPriority();
  if (position < 0) position = 0;
  if (position > Size()) position = Size();
  Slot l, r;
  Split(root_, position, l, r);
  root_ = Merge(Merge(l, slot), r);
  parent_[root_] = kNone;
}

void RowOrder::Erase(Slot slot) {
  if (!Contains(slot)) return;
  const Slot joined = Merge(left_[slot], right_[slot]);
  const Slot p = parent_[slot];
  if (joined != kNone) parent_[joined] = p;
  if (p == kNone) {
    root_ = joined;
  } else {
    (left_[p] == slot ? left_[p] : right_[p]) = joined;
    for (Slot x = p; x != kNone; x = parent_[x]) Update(x);
  }
  left_[slot] = right_[slot] = parent_[slot] = kNone;
  size_[slot] = 0;
}

void RowOrder::Assign(const std::vector<Slot>& slots) {
  Clear();
  // The Cartesian tree of the slots by priority, built left to right on a stack of the right
  // spine; sizes are then summed children first.
  std::vector<Slot> spine;
  std::vector<Slot> order;  // the nodes, parents before children
  for (Slot s : slots) {
    Reserve(s);
    left_[s] = right_[s] = parent_[s] = kNone;
    size_[s] = 1;
    priority_[s] = NextPriority();
    Slot last = kNone;
    while (!spine.empty() && priority_[spine.back()] < priority_[s]) {
      last = spine.back();
      spine.pop_back();
    }
    left_[s] = last;
    if (last != kNone) parent_[last] = s;
    if (!spine.empty()) {
      right_[spine.back()] = s;
      parent_[s] = spine.back();
    }
    spine.push_back(s);
  }
  root_ = spine.empty() ? kNone : spine.front();
  if (root_ == kNone) return;
  order.reserve(slots.size());
  order.push_back(root_);
  for (size_t i = 0; i < order.size(); ++i) {
    const Slot x = order[i];
    if (left_[x] != kNone) order.push_back(left_[x]);
    if (right_[x] != kNone) order.push_back(right_[x]);
  }
  for (size_t i = order.size(); i-- > 0;) Update(order[i]);
}

void RowOrder::Clear() {
  // Only the nodes in the tree need resetting; after Clear every slot reads as absent.
  std::fill(size_.begin(), size_.end(), 0u);
  root_ = kNone;
}

}  // namespace quorix

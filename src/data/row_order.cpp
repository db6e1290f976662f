/*
 * Keeps a sequence of slots in a balanced tree whose nodes live in one array indexed by slot, so a
 * slot finds its own node without a search. Insertion splits the tree at a position and merges the
 * parts around the new node; removal merges the two children of the node into its place. Sizes and
 * parent links must be right after every change, because positions are computed from them. Each
 * change also drops the position remembered by At before it touches the tree.
 */
#include "data/row_order.h"

#include <algorithm>
#include <cassert>

namespace quorix {

// A treap: in-order is the sequence, random priorities keep it balanced in expectation, and
// every node knows its subtree size (for positions) and its parent (for PositionOf and Erase).

uint32_t RowOrder::NextPriority() {
  // A xorshift step: from a non-zero seed it never reaches zero, where it would stay stuck. The
  // seed is fixed, so the same calls build the same tree.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return seed_;
}

void RowOrder::Reserve(Slot slot) {
  // The array only grows, and the new nodes have size 0, which reads as absent.
  if (slot >= nodes_.size()) nodes_.resize(static_cast<size_t>(slot) + 1);
}

RowOrder::Slot RowOrder::Next(Slot x) const {
  if (nodes_[x].right != kNone) {
    x = nodes_[x].right;
    while (nodes_[x].left != kNone) x = nodes_[x].left;
    return x;
  }
  while (nodes_[x].parent != kNone && nodes_[nodes_[x].parent].right == x) x = nodes_[x].parent;
  return nodes_[x].parent;
}

RowOrder::Slot RowOrder::Prior(Slot x) const {
  if (nodes_[x].left != kNone) {
    x = nodes_[x].left;
    while (nodes_[x].right != kNone) x = nodes_[x].right;
    return x;
  }
  while (nodes_[x].parent != kNone && nodes_[nodes_[x].parent].left == x) x = nodes_[x].parent;
  return nodes_[x].parent;
}

RowOrder::Slot RowOrder::At(int position) const {
  if (position < 0 || position >= Size()) return kNone;
  if (lastPosition_ >= 0) {
    if (position == lastPosition_) return lastSlot_;
    if (position == lastPosition_ + 1 || position == lastPosition_ - 1) {
      lastSlot_ = position > lastPosition_ ? Next(lastSlot_) : Prior(lastSlot_);
      lastPosition_ = position;
      return lastSlot_;
    }
  }
  // Stored before the descent, because position is reduced on the way down to an offset within the
  // current subtree.
  lastPosition_ = position;
  Slot x = root_;
  while (x != kNone) {
    const int left = SizeOf(nodes_[x].left);
    if (position < left) {
      x = nodes_[x].left;
    } else if (position == left) {
      return lastSlot_ = x;
    } else {
      // Skips the left subtree and the node itself: for position 5 with 3 slots on the left, the
      // search goes on at position 1 of the right subtree.
      position -= left + 1;
      x = nodes_[x].right;
    }
  }
  return kNone;
}

int RowOrder::PositionOf(Slot slot) const {
  if (!Contains(slot)) return -1;
  int position = SizeOf(nodes_[slot].left);
  for (Slot x = slot; nodes_[x].parent != kNone; x = nodes_[x].parent) {
    const Slot p = nodes_[x].parent;
    // Climbing out of a right child adds the parent and its left subtree, which all precede it;
    // climbing out of a left child adds nothing.
    if (nodes_[p].right == x) position += SizeOf(nodes_[p].left) + 1;
  }
  return position;
}

// Every slot of a must come before every slot of b. The root with the higher priority stays on top
// and the other tree is merged into its facing side, which keeps both the sequence and the
// priority order. The caller links the returned root to its parent.
RowOrder::Slot RowOrder::Merge(Slot a, Slot b) {
  if (a == kNone) return b;
  if (b == kNone) return a;
  if (nodes_[a].priority > nodes_[b].priority) {
    nodes_[a].right = Merge(nodes_[a].right, b);
    nodes_[nodes_[a].right].parent = a;
    Update(a);
    return a;
  }
  nodes_[b].left = Merge(a, nodes_[b].left);
  nodes_[nodes_[b].left].parent = b;
  Update(b);
  return b;
}

void RowOrder::Split(Slot t, int count, Slot& left, Slot& right) {
  if (t == kNone) {
    left = right = kNone;
    return;
  }
  // The node goes right when its left subtree alone can supply count slots. With 2 on the left,
  // count 2 sends the node right, while count 4 keeps it on the left and takes 4 - 2 - 1 = 1 more
  // from its right subtree.
  if (SizeOf(nodes_[t].left) >= count) {
    Slot l, r;
    Split(nodes_[t].left, count, l, r);
    nodes_[t].left = r;
    if (r != kNone) nodes_[r].parent = t;
    Update(t);
    left = l;
    right = t;
  } else {
    Slot l, r;
    Split(nodes_[t].right, count - SizeOf(nodes_[t].left) - 1, l, r);
    nodes_[t].right = l;
    if (l != kNone) nodes_[l].parent = t;
    Update(t);
    left = t;
    right = r;
  }
  // The roots of the two parts may still point to a parent across the cut, which would mislead
  // later climbs.
  if (left != kNone) nodes_[left].parent = kNone;
  if (right != kNone) nodes_[right].parent = kNone;
}

void RowOrder::InsertAt(int position, Slot slot) {
  assert(slot != kNone);
  Forget();
  Reserve(slot);
  assert(!Contains(slot));
  nodes_[slot].left = nodes_[slot].right = nodes_[slot].parent = kNone;
  nodes_[slot].size = 1;
  nodes_[slot].priority = NextPriority();
  if (position < 0) position = 0;
  if (position > Size()) position = Size();
  Slot l, r;
  Split(root_, position, l, r);
  root_ = Merge(Merge(l, slot), r);
  nodes_[root_].parent = kNone;
}

void RowOrder::Erase(Slot slot) {
  if (!Contains(slot)) return;
  Forget();
  const Slot joined = Merge(nodes_[slot].left, nodes_[slot].right);
  const Slot p = nodes_[slot].parent;
  if (joined != kNone) nodes_[joined].parent = p;
  if (p == kNone) {
    root_ = joined;
  } else {
    (nodes_[p].left == slot ? nodes_[p].left : nodes_[p].right) = joined;
    // Only the ancestors of the removed node change size, since the merge has already updated the
    // sizes below.
    for (Slot x = p; x != kNone; x = nodes_[x].parent) --nodes_[x].size;  // one node fewer below
  }
  nodes_[slot].left = nodes_[slot].right = nodes_[slot].parent = kNone;
  // Size 0 is what makes Contains report the slot as absent, so it can be inserted again.
  nodes_[slot].size = 0;
}

// The slots must be distinct, since each has a single node.
void RowOrder::Assign(const std::vector<Slot>& slots) {
  Clear();
  // The Cartesian tree of the slots by priority, built left to right on a stack of the right
  // spine; sizes are then summed children first.
  std::vector<Slot> spine;
  std::vector<Slot> order;  // the nodes, parents before children
  // The nodes in one allocation of the size needed: growing them slot by slot would hold the
  // old and the new array at once.
  if (!slots.empty()) Reserve(*std::max_element(slots.begin(), slots.end()));
  for (Slot s : slots) {
    Reserve(s);
    nodes_[s].left = nodes_[s].right = nodes_[s].parent = kNone;
    nodes_[s].size = 1;
    nodes_[s].priority = NextPriority();
    Slot last = kNone;
    while (!spine.empty() && nodes_[spine.back()].priority < nodes_[s].priority) {
      last = spine.back();
      spine.pop_back();
    }
    // The nodes popped come earlier and have lower priority, so the last one popped becomes the
    // left child. With priorities 5, 3, 8 the second node hangs to the right of the first, then
    // the third pops both, takes the first as its left child and becomes the root.
    nodes_[s].left = last;
    if (last != kNone) nodes_[last].parent = s;
    if (!spine.empty()) {
      nodes_[spine.back()].right = s;
      nodes_[s].parent = spine.back();
    }
    spine.push_back(s);
  }
  root_ = spine.empty() ? kNone : spine.front();
  if (root_ == kNone) return;
  order.reserve(slots.size());
  order.push_back(root_);
  // order grows while it is scanned, which visits the tree level by level without recursion.
  for (size_t i = 0; i < order.size(); ++i) {
    const Slot x = order[i];
    if (nodes_[x].left != kNone) order.push_back(nodes_[x].left);
    if (nodes_[x].right != kNone) order.push_back(nodes_[x].right);
  }
  for (size_t i = order.size(); i-- > 0;) Update(order[i]);
}

void RowOrder::Clear() {
  Forget();
  // Only the nodes in the tree need resetting; after Clear every slot reads as absent.
  for (Node& n : nodes_) n.size = 0;
  root_ = kNone;
}

}  // namespace quorix

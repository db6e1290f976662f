/*
 * Keeps changes in a vector in order of arrival, with a second vector leading from a slot to its
 * entry. Erasing only marks an entry, and Compact later closes the gaps, so a pointer from Find or
 * Add must not be kept across a later Add, Erase or Clear.
 */
#include "data/change_log.h"

namespace quorix {

ChangeLog::Change* ChangeLog::Find(size_t slot) {
  return slot < at_.size() && at_[slot] >= 0 ? &entries_[static_cast<size_t>(at_[slot])] : nullptr;
}

const ChangeLog::Change* ChangeLog::Find(size_t slot) const {
  return const_cast<ChangeLog*>(this)->Find(slot);
}

ChangeLog::Change& ChangeLog::Add(Change change) {
  if (change.slot >= at_.size()) at_.resize(change.slot + 1, -1);
  at_[change.slot] = static_cast<int32_t>(entries_.size());
  entries_.push_back(std::move(change));
  ++live_;
  return entries_.back();
}

void ChangeLog::Erase(size_t slot) {
  Change* c = Find(slot);
  if (!c) return;
  c->id = 0;
  c->original = {};
  at_[slot] = -1;
  --live_;
  // With 65 entries, compaction waits until only 31 are live, which spreads its cost over many
  // erasures.
  if (entries_.size() > 64 && live_ < entries_.size() / 2) Compact();
}

void ChangeLog::Clear() {
  entries_.clear();
  at_.clear();
  live_ = 0;
}

std::vector<uint64_t> ChangeLog::Ids() const {
  std::vector<uint64_t> ids;
  ids.reserve(live_);
  for (const Change& c : entries_)
    if (c.id) ids.push_back(c.id);
  return ids;
}

void ChangeLog::Compact() {
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].id) continue;
    // Entries move down in order, so the slot index must follow each one.
    at_[entries_[i].slot] = static_cast<int32_t>(kept);
    if (kept != i) entries_[kept] = std::move(entries_[i]);
    ++kept;
  }
  entries_.resize(kept);
}

}  // namespace quorix

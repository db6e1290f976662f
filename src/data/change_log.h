#pragma once
// ChangeLog: the pending changes of a client dataset, one per record, kept by the record's slot
// (the small dense number the dataset gives each record of an open). Finding, adding and erasing
// a change cost O(1); the changes are walked in the order their records first changed, which is
// the order the server receives them in.

#include <cstdint>
#include <vector>

#include "data/data_packet.h"
#include "platform/variant.h"

namespace quorix {

class ChangeLog {
 public:
  struct Change {
    UpdateKind kind = UpdateKind::Modify;
    uint64_t id = 0;  // the record's id (bookmark)
    size_t slot = 0;
    // Modify, and Delete after a Modify: the record as it was read (a record deleted unmodified
    // keeps its own values among the dataset's records).
    std::vector<Variant> original;
  };

  size_t Size() const { return live_; }
  bool Empty() const { return live_ == 0; }
  // The change of the record in `slot`, or nullptr.
  Change* Find(size_t slot);
  const Change* Find(size_t slot) const;
  // Adds the change of a record that has none; it comes last in order.
  Change& Add(Change change);
  void Erase(size_t slot);
  void Clear();
  // The ids of the changed records, in order.
  std::vector<uint64_t> Ids() const;

 private:
  void Compact();
  std::vector<Change> entries_;  // in order; erased ones have id 0
  std::vector<int32_t> at_;      // by slot: index in entries_, or -1
  size_t live_ = 0;
};

}  // namespace quorix

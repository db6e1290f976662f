#pragma once
// TQListComponents: the library-wide registry of shared components, found by name. It owns what
// it holds. A registration appends an empty slot and then stores the component in it, so a slot
// may be empty; every lookup skips empty slots.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/ancestor/component.h"

namespace quorix {

class TQListComponents {
 public:
  TQListComponents() = default;
  TQListComponents(const TQListComponents&) = delete;
  TQListComponents& operator=(const TQListComponents&) = delete;
  // Frees the components from the last to the first; a failure while freeing one entry is
  // ignored and the next one is freed.
  ~TQListComponents();

  // Appends a new plain component and returns its index.
  int Add();
  // Appends an empty slot and returns its index.
  int AddSlot();
  // Stores the component in the slot (freeing what was there). Asserts a valid index.
  void SetItem(int index, std::unique_ptr<TComponent> component);
  // Appends an empty slot, stores the component in it and returns the component.
  TComponent& Register(std::unique_ptr<TComponent> component);

  int Count() const { return static_cast<int>(items_.size()); }
  // The entry at the index, nullptr for an empty slot. Asserts a valid index.
  TComponent* Items(int index) const;

  // The first non-empty entry whose name, trimmed and upper-cased, equals `name` trimmed and
  // upper-cased; nullptr when there is none.
  TComponent* ItemByName(const std::string& name) const;
  // True when ItemByName(name) exists and is a T or one of its descendants.
  template <typename T>
  bool ItemIs(const std::string& name) const {
    return dynamic_cast<T*>(ItemByName(name)) != nullptr;
  }
  // True when the entry at the index is not empty and is a T or one of its descendants; false
  // for an index outside the list.
  template <typename T>
  bool ItemIs(int index) const {
    return index >= 0 && index < Count() && dynamic_cast<T*>(items_[index].get()) != nullptr;
  }

 private:
  std::vector<std::unique_ptr<TComponent>> items_;
};

// Frees the objects of a list from the last to the first, ignoring a failure of one entry (its
// Release, when it has one), and empties the list.
template <typename T>
void FreeEntriesInReverse(std::vector<std::unique_ptr<T>>& entries) {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if constexpr (std::is_base_of_v<TComponent, T>) {
      try {
        if (*it) (*it)->Release();
      } catch (...) {
        // the entry is freed all the same, and so are the others
      }
    }
    it->reset();
  }
  entries.clear();
}

}  // namespace quorix

/*
 * Stores owned components in slots addressed by index or by name. Register chains AddSlot and
 * SetItem; lookups by name compare normalized keys and scan from the first slot, so among equal
 * names the earliest wins.
 */
#include "framework/ancestor/list_components.h"

#include <cassert>

#include "platform/text.h"

namespace quorix {

namespace {
std::string Key(const std::string& name) { return UpperCase(Trim(name)); }
}  // namespace

TQListComponents::~TQListComponents() { FreeEntriesInReverse(items_); }

int TQListComponents::Add() {
  items_.push_back(std::make_unique<TComponent>());
  return Count() - 1;
}

int TQListComponents::AddSlot() {
  items_.emplace_back();
  return Count() - 1;
}

void TQListComponents::SetItem(int index, std::unique_ptr<TComponent> component) {
  assert(index >= 0 && index < Count());
  items_[index] = std::move(component);
}

TComponent& TQListComponents::Register(std::unique_ptr<TComponent> component) {
  // Taken before the pointer is moved away; it stays valid because the component itself does not
  // move. The component must not be null.
  TComponent& registered = *component;
  SetItem(AddSlot(), std::move(component));
  return registered;
}

TComponent* TQListComponents::Items(int index) const {
  assert(index >= 0 && index < Count());
  return items_[index].get();
}

TComponent* TQListComponents::ItemByName(const std::string& name) const {
  const std::string key = Key(name);
  for (const auto& item : items_)
    if (item && Key(item->Name()) == key) return item.get();
  return nullptr;
}

}  // namespace quorix

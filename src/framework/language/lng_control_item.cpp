/*
 * Keeps the explicit control entries in an owning list and names them for display. Insertions all
 * pass through InsertItem, which renumbers the items so that an item's Index() matches its
 * position.
 */
#include "framework/language/lng_control_item.h"

#include <algorithm>
#include <cassert>

#include "platform/text.h"

namespace quorix {

void TQLngGdControlItem::SetControl(TQLngControlRef control) {
  control_ = std::move(control);
  // Only a blank key is filled in, so a key already set survives a change of control.
  if (control_.id && Trim(Etiqueta).empty()) Etiqueta = control_.name;
}

// An entry without a control shows its index. Since SetControl fills a blank key, a control named
// Edit1 normally shows as "Edit1 (Edit1)".
std::string TQLngGdControlItem::GetDisplayName() const {
  if (!control_.id) return "Control " + std::to_string(Index());
  if (Trim(Etiqueta).empty()) return control_.name;
  return Etiqueta + " (" + control_.name + ")";
}

int TQLngOwnedCollection::CountActivos() const {
  return static_cast<int>(
      std::count_if(items_.begin(), items_.end(), [](const auto& i) { return i->Activo; }));
}

TQLngCollectionItem& TQLngOwnedCollection::AddItem(std::unique_ptr<TQLngCollectionItem> item) {
  return InsertItem(Count(), std::move(item));
}

TQLngCollectionItem& TQLngOwnedCollection::InsertItem(int index,
                                                      std::unique_ptr<TQLngCollectionItem> item) {
  assert(index >= 0 && index <= Count());
  // The reference is taken before the move empties the pointer; it stays valid when the vector
  // grows, because the items live on the heap.
  TQLngCollectionItem& inserted = *item;
  items_.insert(items_.begin() + index, std::move(item));
  Renumber();
  return inserted;
}

TQLngCollectionItem& TQLngOwnedCollection::ItemAt(int index) const {
  assert(index >= 0 && index < Count());
  return *items_[index];
}

void TQLngOwnedCollection::Renumber() {
  for (int i = 0; i < Count(); ++i) items_[i]->index_ = i;
}

TQLngGdControlItem& TQLngGdControlList::Add() {
  // The cast holds because this list creates its items only as TQLngGdControlItem.
  return static_cast<TQLngGdControlItem&>(AddItem(std::make_unique<TQLngGdControlItem>()));
}

TQLngGdControlItem& TQLngGdControlList::Insert(int index) {
  return static_cast<TQLngGdControlItem&>(
      InsertItem(index, std::make_unique<TQLngGdControlItem>()));
}

TQLngGdControlItem& TQLngGdControlList::Items(int index) const {
  return static_cast<TQLngGdControlItem&>(ItemAt(index));
}

}  // namespace quorix

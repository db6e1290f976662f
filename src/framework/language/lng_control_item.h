#pragma once
// The explicit control entries of a language definition: TQLngGdControlItem names a control and
// the keys of its caption, hint and list items; TQLngGdControlList is their owned collection, and
// TQLngOwnedCollection counts the active ones.

#include <memory>
#include <string>
#include <vector>

#include "data/string_list.h"

namespace quorix {

class TQLngOwnedCollection;

// A collection item that can be switched off.
class TQLngCollectionItem {
 public:
  virtual ~TQLngCollectionItem() = default;
  bool Activo = true;
  // The position in its collection, -1 outside one.
  int Index() const { return index_; }

 private:
  friend class TQLngOwnedCollection;
  int index_ = -1;
};

// The control of an entry, as the component pass of a container sees it: the identity of the
// control (the widget's address on the windowing side) and its name.
struct TQLngControlRef {
  const void* id = nullptr;
  std::string name;
  const void* owner = nullptr;  // the control's owner (its form)
};

class TQLngGdControlItem : public TQLngCollectionItem {
 public:
  const TQLngControlRef& Control() const { return control_; }
  // Assigns the control; a blank key then becomes the control's name.
  void SetControl(TQLngControlRef control);
  // The key of the control's caption and hint.
  std::string Etiqueta;
  // One key per list item of the control.
  TStringList& Strings() { return strings_; }
  const TStringList& Strings() const { return strings_; }
  const void* Owner() const { return control_.owner; }
  // "Control <index>", or the control's name, or "<key> (<control name>)" when the key is set.
  std::string GetDisplayName() const;

 private:
  TQLngControlRef control_;
  TStringList strings_;
};

class TQLngOwnedCollection {
 public:
  TQLngOwnedCollection() = default;
  TQLngOwnedCollection(const TQLngOwnedCollection&) = delete;
  TQLngOwnedCollection& operator=(const TQLngOwnedCollection&) = delete;
  virtual ~TQLngOwnedCollection() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  // The number of items whose Activo is set.
  int CountActivos() const;

 protected:
  TQLngCollectionItem& AddItem(std::unique_ptr<TQLngCollectionItem> item);
  TQLngCollectionItem& InsertItem(int index, std::unique_ptr<TQLngCollectionItem> item);
  TQLngCollectionItem& ItemAt(int index) const;

 private:
  void Renumber();
  std::vector<std::unique_ptr<TQLngCollectionItem>> items_;
};

class TQLngGdControlList : public TQLngOwnedCollection {
 public:
  TQLngGdControlItem& Add();
  // Inserts a new item at the index (0..Count()).
  TQLngGdControlItem& Insert(int index);
  TQLngGdControlItem& Items(int index) const;
};

}  // namespace quorix

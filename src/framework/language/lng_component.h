#pragma once
// What a language definition sees of the components of a form or data module: ILngComponent
// answers for one component the properties the passes translate, ILngContainer lists the
// components a form or data module owns, in order. The windowing side adapts its widgets to
// these; a data module lists its datasets (DataSetContainer).

#include <optional>
#include <string>
#include <vector>

namespace quorix {

class TDataSet;

// A report component: its memo objects' texts (the report engine implements it).
class ILngReport {
 public:
  virtual ~ILngReport() = default;
  virtual int MemoCount() const = 0;
  virtual std::string MemoText(int index) const = 0;
  virtual void SetMemoText(int index, const std::string& text) = 0;
};

class ILngComponent {
 public:
  virtual ~ILngComponent() = default;
  // The component's identity (matched against the Control of explicit entries) and its name.
  virtual const void* Identity() const = 0;
  virtual std::string Name() const = 0;

  // A published "Caption" / "Hint"; nullopt when the component has none.
  virtual std::optional<std::string> Caption() const { return std::nullopt; }
  virtual void SetCaption(const std::string&) {}
  virtual std::optional<std::string> Hint() const { return std::nullopt; }
  virtual void SetHint(const std::string&) {}
  // The published string list "Items" (or, failing that, "Titulos"); nullopt when none. SetItems
  // gets as many lines as Items gave and may throw.
  virtual std::optional<std::vector<std::string>> Items() const { return std::nullopt; }
  virtual void SetItems(const std::vector<std::string>&) {}
  // A published "ItemIndex"; nullopt when none.
  virtual std::optional<int> ItemIndex() const { return std::nullopt; }
  virtual void SetItemIndex(int) {}

  // The component's report, when it is one.
  virtual ILngReport* Report() { return nullptr; }
  // The component's dataset: its "DataSet", or the dataset of its "DataSource"; nullptr for
  // none and for providers.
  virtual TDataSet* DataSet() const { return nullptr; }
  // For a label: the "DataField" of its focus control when that is a data control.
  virtual std::optional<std::string> FocusDataField() const { return std::nullopt; }
};

class ILngContainer {
 public:
  virtual ~ILngContainer() = default;
  // The components the form or data module owns, in component order.
  virtual std::vector<ILngComponent*> Components() = 0;
};

}  // namespace quorix

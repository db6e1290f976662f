#pragma once
// Two lists of fields, the available and the chosen, and the moves of the four arrow buttons
// and double clicks between them: chosen entries go to the end of the chosen list, returned
// ones to the end of the available list, unless a removal rule says the entry is dropped.

#include <functional>
#include <string>
#include <vector>

namespace quorix {

class TDataSet;

struct ChooserEntry {
  std::string caption;  // the field's display label
  std::string code;     // the field's name
  bool operator==(const ChooserEntry&) const = default;
};

// The fields of `dataset` a user may choose, label as caption and name as code: every field but
// "CAS_CONT" (only the visible ones when `visibleOnly`) and, unless the user is an auditor,
// not "COD_EMPR", "ACT_USUA", "ACT_HORA" and "ACT_ESTA".
std::vector<ChooserEntry> OfferedFields(const TDataSet& dataset, bool auditor, bool visibleOnly);

class FieldChooser {
 public:
  // Chosen entries whose code satisfies `rule` are removed when moved back instead of being
  // returned to the available list.
  void SetRemovedOnReturn(std::function<bool(const std::string& code)> rule) {
    removedOnReturn_ = std::move(rule);
  }
  void SetAvailable(std::vector<ChooserEntry> entries);
  const std::vector<ChooserEntry>& Available() const { return available_; }
  const std::vector<ChooserEntry>& Chosen() const { return chosen_; }

  // Moves the entries at these indexes (of the available list) to the chosen list, in list
  // order; indexes out of range are ignored.
  void Choose(const std::vector<int>& indexes);
  void ChooseAll();
  // Moves the entries at these indexes of the chosen list back to the available list.
  void Return(const std::vector<int>& indexes);
  void ReturnAll();

 private:
  std::vector<ChooserEntry> available_, chosen_;
  std::function<bool(const std::string&)> removedOnReturn_;
};

}  // namespace quorix

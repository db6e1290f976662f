/*
 * Builds the list of fields a user may pick from a dataset and moves entries between the available
 * and the chosen list. All moves run through one helper that works on list positions, so positions
 * taken before a move no longer hold after it. The removal rule applies only on the way back from
 * the chosen list.
 */
#include "framework/report/field_chooser.h"

#include <algorithm>

#include "data/dataset.h"
#include "data/field.h"
#include "platform/text.h"

namespace quorix {

namespace {

// Moves the entries at `indexes` of `from` to the end of `to`, keeping their order.
// Entries for which `dropped` holds are removed instead of moved.
void MoveEntries(std::vector<ChooserEntry>& from, std::vector<ChooserEntry>& to,
                 const std::vector<int>& indexes,
                 const std::function<bool(const std::string&)>& dropped = {}) {
  // Marking first makes the order and repetition of the indexes irrelevant: {3, 1, 1} moves entry
  // 1, then entry 3, once each.
  std::vector<bool> moving(from.size(), false);
  for (int i : indexes) {
    if (i >= 0 && static_cast<std::size_t>(i) < from.size())
      moving[static_cast<std::size_t>(i)] = true;
  }
  std::vector<ChooserEntry> kept;
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (moving[i] && dropped && dropped(from[i].code)) continue;
    (moving[i] ? to : kept).push_back(std::move(from[i]));
  }
  from = std::move(kept);
}

// The positions 0 to n - 1, which turn a move of selected entries into a move of the whole list.
std::vector<int> Every(std::size_t n) {
  std::vector<int> all(n);
  for (std::size_t i = 0; i < n; ++i) all[i] = static_cast<int>(i);
  return all;
}

}  // namespace

std::vector<ChooserEntry> OfferedFields(const TDataSet& dataset, bool auditor, bool visibleOnly) {
  static const char* const kAuditFields[] = {"COD_EMPR", "ACT_USUA", "ACT_HORA", "ACT_ESTA"};
  std::vector<ChooserEntry> entries;
  for (int i = 0; i < dataset.FieldCount(); ++i) {
    const TField& field = dataset.Fields(i);
    // Names are compared in upper case, but the entry keeps the field's own spelling as its code.
    const std::string name = UpperCase(field.FieldName());
    if ((visibleOnly && !field.Visible) || name == "CAS_CONT") continue;
    bool audit = false;
    for (const char* f : kAuditFields) audit = audit || name == f;
    if (audit && !auditor) continue;
    entries.push_back({field.DisplayName(), field.FieldName()});
  }
  return entries;
}

// Starts a new selection: earlier choices are discarded, while the removal rule stays set.
void FieldChooser::SetAvailable(std::vector<ChooserEntry> entries) {
  available_ = std::move(entries);
  chosen_.clear();
}

void FieldChooser::Choose(const std::vector<int>& indexes) {
  MoveEntries(available_, chosen_, indexes);
}
void FieldChooser::ChooseAll() { Choose(Every(available_.size())); }
void FieldChooser::Return(const std::vector<int>& indexes) {
  MoveEntries(chosen_, available_, indexes, removedOnReturn_);
}
void FieldChooser::ReturnAll() { Return(Every(chosen_.size())); }

}  // namespace quorix

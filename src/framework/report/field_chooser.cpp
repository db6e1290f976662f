#include "framework/report/field_chooser.h"

#include <algorithm>

namespace quorix {

namespace {

// Moves the entries at `indexes` of `from` to the end of `to`, keeping their order.
void MoveEntries(std::vector<ChooserEntry>& from, std::vector<ChooserEntry>& to,
                 const std::vector<int>& indexes) {
  std::vector<bool> moving(from.size(), false);
  for (int i : indexes) {
    if (i >= 0 && static_cast<std::size_t>(i) < from.size())
      moving[static_cast<std::size_t>(i)] = true;
  }
  std::vector<ChooserEntry> kept;
  for (std::size_t i = 0; i < from.size(); ++i)
    (moving[i] ? to : kept).push_back(std::move(from[i]));
  from = std::move(kept);
}

std::vector<int> Every(std::size_t n) {
  std::vector<int> all(n);
  for (std::size_t i = 0; i < n; ++i) all[i] = static_cast<int>(i);
  return all;
}

}  // namespace

void FieldChooser::SetAvailable(std::vector<ChooserEntry> entries) {
  available_ = std::move(entries);
  chosen_.clear();
}

void FieldChooser::Choose(const std::vector<int>& indexes) {
  MoveEntries(available_, chosen_, indexes);
}
void FieldChooser::ChooseAll() { Choose(Every(available_.size())); }
void FieldChooser::Return(const std::vector<int>& indexes) {
  MoveEntries(chosen_, available_, indexes);
}
void FieldChooser::ReturnAll() { Return(Every(chosen_.size())); }

}  // namespace quorix

#pragma once
// Two lists of fields, the available and the chosen, and the moves of the four arrow buttons
// and double clicks between them: chosen entries go to the end of the chosen list, returned
// ones to the end of the available list.

#include <string>
#include <vector>

namespace quorix {

struct ChooserEntry {
  std::string caption;  // the field's display label
  std::string code;     // the field's name
  bool operator==(const ChooserEntry&) const = default;
};

class FieldChooser {
 public:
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
};

}  // namespace quorix

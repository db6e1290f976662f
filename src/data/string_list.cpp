/*
 * Holds text lines and reports each change through OnChange. The modifying methods end in Changed,
 * which calls back at once or, inside a BeginUpdate bracket, only marks the change as pending for
 * the outermost EndUpdate.
 */
#include "data/string_list.h"

#include "platform/error.h"

namespace quorix {

const std::string& TStringList::operator[](int index) const {
  if (index < 0 || index >= Count())
    throw Error("Índice de lista fuera de rango (" + std::to_string(index) + ")");
  return lines_[static_cast<size_t>(index)];
}

std::string TStringList::Text() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i) text += '\n';
    text += lines_[i];
  }
  return text;
}

void TStringList::SetText(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // For "a\r\n\nb" this yields "a", an empty line and "b": the pair "\r\n" is skipped as one
  // break, the following "\n" as another.
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.emplace_back(text, start);
      break;
    }
    lines.emplace_back(text, start, end - start);
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  Assign(lines);
}

void TStringList::Assign(const std::vector<std::string>& lines) {
  lines_ = lines;
  Changed();
}

void TStringList::Add(const std::string& line) {
  lines_.push_back(line);
  Changed();
}

void TStringList::Insert(int index, const std::string& line) {
  // Count() itself is allowed here, unlike in operator[], and appends the line.
  if (index < 0 || index > Count())
    throw Error("Índice de lista fuera de rango (" + std::to_string(index) + ")");
  lines_.insert(lines_.begin() + index, line);
  Changed();
}

void TStringList::Delete(int index) {
  (void)(*this)[index];
  // The index was checked by the operator[] call above, which throws before anything is erased.
  lines_.erase(lines_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  if (lines_.empty()) return;
  lines_.clear();
  Changed();
}

void TStringList::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0 && pending_) {
    // Cleared before the callback, so that a change made inside OnChange starts from a clean
    // state.
    pending_ = false;
    if (OnChange) OnChange();
  }
}

void TStringList::Changed() {
  if (updating_ > 0) {
    pending_ = true;
    return;
  }
  if (OnChange) OnChange();
}

}  // namespace quorix

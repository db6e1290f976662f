/*
 * Reads comma text in one pass with the index i, which each item leaves on its closing comma, or
 * at npos when the text is used up.
 */
#include "session/comma_text.h"

#include "platform/text.h"

namespace quorix {

std::vector<std::string> ParseCommaText(const std::string& text) {
  std::vector<std::string> items;
  if (Trim(text).empty()) return items;
  size_t i = 0;
  while (true) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::string item;
    if (i < text.size() && text[i] == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          // A doubled quote adds one quote and reading goes on; a single one ends the quoted part.
          // So "a""b" gives a"b.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
      // Anything between the closing quote and the next comma belongs to the item.
      const size_t comma = text.find(',', i);
      item += Trim(text.substr(i, comma == std::string::npos ? std::string::npos : comma - i));
      i = comma;
    } else {
      const size_t comma = text.find(',', i);
      item = Trim(text.substr(i, comma == std::string::npos ? std::string::npos : comma - i));
      i = comma;
    }
    items.push_back(item);
    if (i == std::string::npos) break;
    // After a final comma the loop runs once more, so "a," gives two items, the second empty.
    ++i;  // past the comma
  }
  return items;
}

}  // namespace quorix

#pragma once
// Comma text: a list of items separated by commas, where an item that contains blanks, commas
// or double quotes is enclosed in double quotes (a quote inside is doubled).

#include <string>
#include <vector>

namespace quorix {

// The items of a comma text. Blanks around unquoted items are dropped; an empty text has none.
std::vector<std::string> ParseCommaText(const std::string& text);

}  // namespace quorix

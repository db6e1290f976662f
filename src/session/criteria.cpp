/*
 * Cuts the criteria into tokens by taking each from the front of the remaining text, then keeps
 * the last one that begins with AND.
 */
#include "session/criteria.h"

#include "platform/text.h"

namespace quorix {

std::vector<std::string> CriteriaTokens(const std::string& criteria) {
  std::vector<std::string> tokens;
  std::string text = Trim(criteria);
  while (!text.empty()) {
    std::string word;
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c != ' ' && c != '"') word += c;
      // A word ends at a blank or when it is the whole remaining text; without the second test the
      // last word would never be taken.
      if (c == ' ' || Trim(word) == text) {
        tokens.push_back(Trim(word));
        const size_t at = text.find(word);
        if (!word.empty() && at != std::string::npos) text.erase(at, word.size());
        break;
      }
      if (c == '"') {
        // The quoted token starts after the text's first character.
        text.erase(0, 1);
        const size_t close = text.find('"');
        if (close == std::string::npos) {
          tokens.push_back(Trim(text));
          text.clear();
        } else {
          tokens.push_back(Trim(text.substr(0, close)));
          text.erase(0, close + 1);
        }
        break;
      }
    }
    text = Trim(text);
  }
  return tokens;
}

std::string NormalizeCriteria(const std::string& criteria) {
  if (Trim(criteria).empty()) return criteria;
  std::string result;
  for (const std::string& token : CriteriaTokens(criteria)) {
    // Later matches overwrite earlier ones. A condition with blanks must be quoted to stay whole:
    // X "AND A = 1" gives AND A = 1.
    if (UpperCase(token).rfind("AND", 0) == 0) result = token;
  }
  return result;
}

}  // namespace quorix

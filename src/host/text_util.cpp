/*
 * Trims and upper-cases byte strings by fixed ASCII rules, without consulting the locale; each
 * function returns a new string and leaves the viewed text untouched.
 */
#include "host/text_util.h"

namespace quorix::host {

std::string Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  // For blank text begin has reached end, so the result is empty.
  return std::string(text.substr(begin, end - begin));
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace quorix::host

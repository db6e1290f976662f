/*
 * Makes one output field of a cell, so that line breaks in it cannot split a row.
 */
#include "text_output.h"

#include <cstdio>

namespace qz {

std::string Tsv(const std::string& s) {
  std::string out;
  for (char c : s) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  return out;
}

std::string Json(const std::string& s) {
  std::string out = "\"";
  // Read as unsigned, so that UTF-8 bytes do not count as below 0x20.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace qz

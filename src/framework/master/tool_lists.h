#pragma once
// The saved reports, graphs, Word merges and rules of a window, as the tools menu lists them:
// one caption "&" + number + " " + name per row.

#include <string>
#include <vector>

namespace quorix {

class SDCOMConnection;

struct ToolLists {
  std::vector<std::string> reports, graphs, wordMerges, rules;
  friend bool operator==(const ToolLists&, const ToolLists&) = default;
};

// Reads the four lists of `program` (GN_DREPO, GN_DGRAF, GN_CWORD, and GN_REGLA after a count
// above 0). Throws the server's Error.
ToolLists ReadToolLists(SDCOMConnection& connection, const std::string& program);

}  // namespace quorix

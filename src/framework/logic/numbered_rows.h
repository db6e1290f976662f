#pragma once
// The rows a program saves under a number (dynamic reports, Word merges, graphs): deleting some of
// them by number in one request.

#include <string>
#include <vector>

namespace quorix {

class TClientDataSet;

// Deletes the rows of the open dataset whose `numberField` is one of `numbers` and applies the
// deletes in one request; returns how many. Throws Error from the server, deleting none then and
// leaving no change pending.
int DeleteNumberedRows(TClientDataSet& ds, const std::string& numberField,
                       const std::vector<int>& numbers);

}  // namespace quorix

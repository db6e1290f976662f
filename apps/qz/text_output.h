#pragma once
// How the qz commands print a cell: a TSV field (tabs and line breaks as blanks) or a JSON string.

#include <string>

namespace qz {

std::string Tsv(const std::string& s);
std::string Json(const std::string& s);

}  // namespace qz

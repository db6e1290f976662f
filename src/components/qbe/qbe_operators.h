#pragma once
// The operators of the query-by-example dialog: its drop-down list and, in the same order, the
// grid's pop-up menu.

#include <array>
#include <string>

namespace quorix {

struct QbeOperator {
  const char* pattern;      // "x=y"
  const char* description;  // "Igual"
  const char* code;         // what choosing it inserts: "="
};

const std::array<QbeOperator, 14>& QbeOperators();
// The entry as the list shows it: the pattern, blanks, the description.
std::string QbeOperatorCaption(const QbeOperator& op);

}  // namespace quorix

#pragma once
// CodeIndex: finds a dataset's row by the exact value of one text column in constant time.
// Attached to a dataset it is rebuilt after every open and emptied on close, so Locate gives
// what TDataSet::Locate gives on that column (the first row in the dataset's order, client
// filter applied, whole value, case-sensitive) while the rows do not change in between.

#include <string>
#include <unordered_map>

#include "data/dataset.h"

namespace quorix {

class CodeIndex {
 public:
  // Keeps itself in step with the opens and closes of `dataSet` (through its AfterOpen and
  // AfterClose events, which it takes over). Both must live as long as each other.
  CodeIndex(TDataSet& dataSet, std::string field);
  CodeIndex(const CodeIndex&) = delete;
  CodeIndex& operator=(const CodeIndex&) = delete;

  // Moves the dataset to the row whose column equals `code`; false (the dataset not moved)
  // when there is none. Throws DatabaseError when the dataset is closed.
  bool Locate(const std::string& code);

 private:
  void Build();

  TDataSet& dataSet_;
  std::string field_;
  std::unordered_map<std::string, int> recNo_;
};

}  // namespace quorix

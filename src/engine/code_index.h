#pragma once
// CodeIndex: finds a dataset's row by the exact value of one text column in constant time.
// Attached to a dataset it is rebuilt after every open and emptied on close, so Locate gives
// what TDataSet::Locate gives on that column (the first row in the dataset's order, client
// filter applied, whole value, case-sensitive) while the rows do not change in between. With a
// value column it also keeps that column's value of each row, read at the open, so that an
// identifier handler of the evaluator finds a code's value without moving the dataset.

#include <cstring>
#include <string>
#include <string_view>

#include "data/dataset.h"
#include "engine/name_table.h"

namespace quorix {

class CodeIndex {
 public:
  // Keeps itself in step with the opens and closes of `dataSet` (through its AfterOpen and
  // AfterClose events, which it takes over). Both must live as long as each other. A
  // `valueField` is read at every open (which throws DatabaseError when the dataset has no
  // such field).
  CodeIndex(TDataSet& dataSet, std::string field, std::string valueField = {});
  CodeIndex(const CodeIndex&) = delete;
  CodeIndex& operator=(const CodeIndex&) = delete;

  // Moves the dataset to the row whose column equals `code`; false (the dataset not moved)
  // when there is none. Throws DatabaseError when the dataset is closed.
  bool Locate(std::string_view code);
  // A row of the index: the value column's value as it was at the open, and whether it is a
  // number or null, which the evaluator reads as `number` (null as 0) without converting it.
  struct Row {
    int recNo = 0;
    Variant value;
    bool isNumber = false;
    long double number = 0;
    // The value as the evaluator reads it: a null as 0, a number as it is; any other value
    // converts or raises the conversion error.
    void Read(long double& out) const {
      if (!isNumber) {
        out = value.AsDouble();
        return;
      }
      // Integer moves: an 80-bit store would stall the evaluator's next read of it.
      std::memcpy(&out, &number, 10);
    }
  };
  // The row whose column equals `code`; nullptr when there is none or the dataset is closed.
  const Row* Find(std::string_view code) const { return rows_.Find(code); }

 private:
  void Build();

  TDataSet& dataSet_;
  std::string field_, valueField_;
  NameTable<Row> rows_;
};

}  // namespace quorix

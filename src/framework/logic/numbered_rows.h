#pragma once
// The rows a program saves under a number (dynamic reports, Word merges, graphs), each table
// keyed by its program and number columns: the next number, appending a row with its audit
// stamp, and deleting some of them by number, each in one request.

#include <functional>
#include <string>
#include <vector>

namespace quorix {

class SDCOMConnection;
class TClientDataSet;
class TDataSet;

// The key columns of a table of numbered rows.
struct NumberedColumns {
  const char* program;  // the program the row belongs to
  const char* number;   // its number within the program
};

// The number the next row of the program is saved under: the highest + 1, 1 for the first.
// `statement` selects the highest number of the rows whose program is the string parameter
// `param`. Throws Error from the server.
int NextRowNumber(SDCOMConnection& connection, const char* statement, const char* param,
                  const std::string& program);

// Appends to the open dataset a row of the program under `number`, stamped "A" by `user` at the
// server's time, lets `fill` write its other columns and applies it. Throws Error from the
// server, leaving no change pending.
void AppendNumberedRow(TClientDataSet& ds, SDCOMConnection& connection,
                       const NumberedColumns& columns, const std::string& program, int number,
                       const std::string& user, const std::function<void(TDataSet&)>& fill);

// Deletes the rows of the open dataset whose number is one of `numbers` and applies the deletes
// in one request; returns how many. Throws Error from the server, deleting none then and leaving
// no change pending.
int DeleteNumberedRows(TClientDataSet& ds, const NumberedColumns& columns,
                       const std::vector<int>& numbers);

}  // namespace quorix

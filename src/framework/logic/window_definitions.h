#pragma once
// WindowDefinition: what a maintenance window of the catalogue shows, without its widgets: its
// name, title and program, its main dataset (statement, main table) and the labelled fields of
// its form view. The windows build on it, and so do the commands that open a window's data
// without a window (qz form, qz export, qz report).

#include <functional>
#include <string>
#include <vector>

namespace quorix {

class SClientDataSet;
class TDataSet;

struct WindowField {
  const char* field;
  const char* label;
};

struct WindowDefinition {
  const char* name;       // the form's name, "frmIgVaria"
  const char* title;      // the window's caption
  const char* dataset;    // the main dataset's component name
  const char* mainTable;  // SMainTable
  // The main statement; the company it reads is the parameter P_COD_EMPR. It has no ORDER BY:
  // the query button appends its conditions to it; the rows are sorted by `order`.
  const char* statement;
  // Whether the statement has its WHERE clause (the query button's Tag 1).
  bool statementHasWhere;
  std::vector<WindowField> fields;
  // The client-side sort order of the rows, ';'-separated field names.
  const char* order = "";
  // The query button offers the employee filters (contract and personal data).
  bool employeeFilters = false;
};

// The windows of the catalogue, in the order the menu lists them.
const std::vector<WindowDefinition>& WindowDefinitions();
// The window named `name` (without regard to case), nullptr when there is none.
const WindowDefinition* FindWindowDefinition(const std::string& name);

// Points `dataSet` at the window's main statement through "DtsPTemporal": its main table, its
// command text, its sort order, P_COD_EMPR set to `company` before every open, the fields'
// display labels after every open, and new records of that company. `company` is asked at each
// open and each new record, so a window that changes company follows.
void PrepareWindowDataset(const WindowDefinition& window, SClientDataSet& dataSet,
                          std::function<int()> company);
// Gives the fields of `dataSet` the window's labels (fields the window does not name keep theirs).
void LabelWindowFields(const WindowDefinition& window, TDataSet& dataSet);

}  // namespace quorix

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
class TClientDataSet;
class TDataSet;

struct WindowField {
  const char* field;
  const char* label;
};

// A detail dataset of a window: its rows follow the current record of the main dataset, whose
// fields its statement names as parameters (":COD_EMPL"). The export menu offers it by its title.
struct WindowDetail {
  const char* title;      // "Contratos"
  const char* dataset;    // the detail dataset's component name
  const char* mainTable;  // SMainTable
  // Without ORDER BY, and reading the main table under its own name: the export appends the
  // main statement's condition and order.
  const char* statement;
  // The window whose field labels its fields take ("frmNmContr").
  const char* labelsFrom = "";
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
  std::vector<WindowDetail> details = {};
};

// The windows of the catalogue, in the order the menu lists them.
const std::vector<WindowDefinition>& WindowDefinitions();
// The window named `name` (without regard to case), nullptr when there is none.
const WindowDefinition* FindWindowDefinition(const std::string& name);

// Points `dataSet` at the window's main statement through "DtsPTemporal": its main table, its
// command text, its sort order, P_COD_EMPR set to `company` before every open whose statement
// has it (a saved filter's statement names the company itself), the fields' labels and visibility
// after every open, and new records of that company. `company` is asked at each open and each new
// record, so a window that changes company follows. `auditColumns` says, at each open, whether the
// audit columns are shown (an auditor's window); none means never.
void PrepareWindowDataset(const WindowDefinition& window, SClientDataSet& dataSet,
                          std::function<int()> company, std::function<bool()> auditColumns = {});
// Gives the fields of `dataSet` the window's labels and shows exactly the fields the window names,
// and the audit columns ("ACT_USUA", "ACT_HORA", "ACT_ESTA") when `auditColumns`.
void LabelWindowFields(const WindowDefinition& window, TDataSet& dataSet,
                       bool auditColumns = false);

// Points `detail` at the detail's statement through "DtsPTemporal": its main table, its command
// text, before every open each parameter named after a field of `main` takes that field's value
// in the current record of `main` (the connection of `main` too, when it has none), and after
// every open the labels of its `labelsFrom` window. `main` must outlive `detail`'s opens.
void PrepareWindowDetail(const WindowDetail& window, SClientDataSet& detail, TClientDataSet& main);

// The detail of `window` titled `key` (without regard to case) or numbered `key` (from 1),
// nullptr when there is none.
const WindowDetail* FindWindowDetail(const WindowDefinition& window, const std::string& key);

}  // namespace quorix

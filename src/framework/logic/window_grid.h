#pragma once
// The grid of a maintenance window without the window: its main dataset opened as the window
// opens it (statement, company, labels, sort order), narrowed by a query-by-example condition,
// and its cells as the grid shows them (the visible fields in order, titled with their labels).

#include <string>
#include <vector>

namespace quorix {

class SClientDataSet;
class SDCOMConnection;
class TDataSet;
class TQSDBQbe;
struct WindowDefinition;

struct WindowGrid {
  std::vector<std::string> titles;
  std::vector<std::vector<std::string>> rows;
};

// The grid's texts of the open `dataSet`: a boolean shows no text (the grid draws a check box),
// a blob "(BLOB)" when it holds something, every other value its display text.
WindowGrid GridOf(const TDataSet& dataSet);

// Opens the window's dataset on `connection` in `company`, through the query button `qbe` as the
// window's query does, with `criteria` (empty for none) read by the condition reader over the
// dataset's columns: a condition it refuses throws ConditionError before any statement runs.
// `auditColumns` shows the audit columns too (an auditor's grid). Throws the server's Error.
void OpenWindowGrid(const WindowDefinition& window, SClientDataSet& dataSet, TQSDBQbe& qbe,
                    SDCOMConnection& connection, int company, const std::string& criteria,
                    bool auditColumns = false);
// Runs the query of `qbe` (initialised on its dataset) with `criteria` as above.
void QueryWithCriteria(TQSDBQbe& qbe, const std::string& criteria);

}  // namespace quorix

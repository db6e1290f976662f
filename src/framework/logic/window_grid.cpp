/*
 * Builds a window's grid as plain text, without the window. OpenWindowGrid ties dataset,
 * connection and query button together and opens the statement, directly or through
 * QueryWithCriteria when there are criteria; GridOf then reads the open dataset into titles and
 * cells. The order matters, because the columns exist only once a statement has been opened.
 */
#include "framework/logic/window_grid.h"

#include "components/qbe/condition_reader.h"
#include "components/qbe/tq_sdb_qbe.h"
#include "data/field.h"
#include "data/s_client_dataset.h"
#include "framework/logic/window_definitions.h"
#include "platform/text.h"

namespace quorix {

WindowGrid GridOf(const TDataSet& dataSet) {
  WindowGrid grid;
  std::vector<const TField*> columns;
  // Picked once, so that titles and every row have the same columns in the same order.
  for (int i = 0; i < dataSet.FieldCount(); ++i)
    if (dataSet.Fields(i).Visible) columns.push_back(&dataSet.Fields(i));
  for (const TField* f : columns) grid.titles.push_back(f->DisplayLabel());
  for (int row = 0; row < dataSet.RowCount(); ++row) {
    std::vector<std::string> cells;
    for (const TField* f : columns) {
      if (f->DataType() == FieldType::Boolean) {
        cells.emplace_back();
      } else if (f->DataType() == FieldType::Blob) {
        cells.emplace_back(dataSet.RowValue(row, *f).IsEmptyOrNull() ? "" : "(BLOB)");
      } else {
        cells.push_back(dataSet.RowText(row, *f));
      }
    }
    grid.rows.push_back(std::move(cells));
  }
  return grid;
}

void OpenWindowGrid(const WindowDefinition& window, SClientDataSet& dataSet, TQSDBQbe& qbe,
                    SDCOMConnection& connection, int company, const std::string& criteria,
                    bool auditColumns) {
  dataSet.SetRemoteServer(&connection);
  // Both values are captured by copy because the dataset asks for them again at later opens, after
  // this call has returned.
  PrepareWindowDataset(
      window, dataSet, [company] { return company; }, [auditColumns] { return auditColumns; });
  qbe.Dataset = &dataSet;
  qbe.Tag = window.statementHasWhere ? 1 : 0;
  qbe.FCodEmpr = std::to_string(company);
  qbe.Inicializar(false);
  if (Trim(criteria).empty()) {
    dataSet.Open();
    return;
  }
  QueryWithCriteria(qbe, criteria);
}

void QueryWithCriteria(TQSDBQbe& qbe, const std::string& criteria) {
  // The fields are known once the statement has been opened empty.
  qbe.Kquery(qbe.ConditionsOpenWhere() ? " WHERE 1 = 0" : " AND 1 = 0");
  std::vector<std::string> columns;
  for (int i = 0; i < qbe.Dataset->FieldCount(); ++i)
    columns.push_back(qbe.Dataset->Fields(i).FieldName());
  const std::vector<ConditionToken> tokens =
      ConditionReader(columns, {qbe.GStTabEmpr}).Read(criteria, ConditionShape::Whole, "criteria");
  // The parentheses keep an OR inside the criteria: " AND (a OR b)" still narrows the statement's
  // own conditions, where " AND a OR b" would let rows past them.
  qbe.Kquery((qbe.ConditionsOpenWhere() ? " WHERE (" : " AND (") + ConditionText(tokens) + ")");
}

}  // namespace quorix

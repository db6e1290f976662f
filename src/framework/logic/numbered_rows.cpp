/*
 * Numbers, appends and deletes rows keyed by program and number: the caller gets a number from the
 * query and passes it to the append, and both writers hold a guard on the dataset while they edit
 * and apply.
 */
#include "framework/logic/numbered_rows.h"

#include <algorithm>

#include "data/audit_stamp.h"
#include "data/cancel_on_failure.h"
#include "data/dcom_connection.h"
#include "data/field.h"

namespace quorix {

int NextRowNumber(SDCOMConnection& connection, const char* statement, const char* param,
                  const std::string& program) {
  const DataPacket p = connection.AppServer().GetRecords(
      "DtsPTemporal", statement, {{param, FieldType::String, Variant(program)}});
  // No row and a null maximum both mean a first row, so 1; a highest number of 7 gives 8.
  if (p.rows.empty() || p.rows[0].empty() || p.rows[0][0].IsNull()) return 1;
  return p.rows[0][0].AsInteger() + 1;
}

void AppendNumberedRow(TClientDataSet& ds, SDCOMConnection& connection,
                       const NumberedColumns& columns, const std::string& program, int number,
                       const std::string& user, const std::function<void(TDataSet&)>& fill) {
  CancelOnFailure guard(ds);
  const TDateTime now = connection.ServerNow();
  ds.Append();
  StampAudit(ds, &user, now, "A");
  ds.FieldByName(columns.program).SetValue(Variant(program));
  ds.FieldByName(columns.number).SetValue(Variant(number));
  // Runs after the stamp and keys, so a key column written by `fill` would replace the value set
  // above.
  fill(ds);
  ds.Post();
  ds.ApplyUpdates(0);
}

int DeleteNumberedRows(TClientDataSet& ds, const NumberedColumns& columns,
                       const std::vector<int>& numbers) {
  CancelOnFailure guard(ds);
  int deleted = 0;
  ds.First();
  while (!ds.Eof()) {
    const int number = ds.FieldByName(columns.number).AsInteger();
    if (std::find(numbers.begin(), numbers.end(), number) != numbers.end()) {
      ds.Delete();
      ++deleted;
    } else {
      // Advances only here: Delete already leaves the cursor on the following row, and a Next
      // after it would skip that row.
      ds.Next();
    }
  }
  if (deleted > 0) ds.ApplyUpdates(0);
  return deleted;
}

}  // namespace quorix

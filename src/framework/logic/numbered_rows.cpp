#include "framework/logic/numbered_rows.h"

#include <algorithm>

#include "data/cancel_on_failure.h"
#include "data/field.h"

namespace quorix {

int DeleteNumberedRows(TClientDataSet& ds, const std::string& numberField,
                       const std::vector<int>& numbers) {
  CancelOnFailure guard(ds);
  int deleted = 0;
  ds.First();
  while (!ds.Eof()) {
    const int number = ds.FieldByName(numberField).AsInteger();
    if (std::find(numbers.begin(), numbers.end(), number) != numbers.end()) {
      ds.Delete();
      ++deleted;
    } else {
      ds.Next();
    }
  }
  if (deleted > 0) ds.ApplyUpdates(0);
  return deleted;
}

}  // namespace quorix

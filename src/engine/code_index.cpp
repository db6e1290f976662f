/*
 * Maps each non-null value of a column, as text, to its row number and optionally a second
 * column's value, rebuilding the map on open and clearing it on close so that Locate can jump
 * without a scan.
 */
#include "engine/code_index.h"

#include "platform/error.h"

namespace quorix {

CodeIndex::CodeIndex(TDataSet& dataSet, std::string field, std::string valueField)
    : dataSet_(dataSet), field_(std::move(field)), valueField_(std::move(valueField)) {
  dataSet_.AfterOpen = [this](TDataSet&) { Build(); };
  dataSet_.AfterClose = [this](TDataSet&) { rows_.Clear(); };
}

void CodeIndex::Build() {
  rows_.Clear();
  const TField& field = dataSet_.FieldByName(field_);
  const TField* value = valueField_.empty() ? nullptr : &dataSet_.FieldByName(valueField_);
  rows_.Reserve(static_cast<size_t>(dataSet_.RecordCount()));
  for (dataSet_.First(); !dataSet_.Eof(); dataSet_.Next()) {
    const Variant v = field.Value();
    if (v.IsEmptyOrNull()) continue;
    // Without a value column the value stays Empty, which counts as a number and reads as 0.
    Row row{dataSet_.RecNo(), value ? value->Value() : Variant()};
    row.isNumber = row.value.IsEmptyOrNull() || row.value.IsNumeric();
    if (row.isNumber && !row.value.IsEmptyOrNull()) row.number = row.value.AsDouble();
    rows_.Insert(v.AsString(), std::move(row));  // the first row of each value wins
  }
  // The scan left the cursor at Eof, so it goes back to the first row.
  dataSet_.First();
}

bool CodeIndex::Locate(std::string_view code) {
  if (!dataSet_.Active())
    throw DatabaseError(dataSet_.Name() + ": Cannot perform this operation on a closed dataset");
  const Row* row = rows_.Find(code);
  if (!row) return false;
  dataSet_.SetRecNo(row->recNo);
  return true;
}

}  // namespace quorix

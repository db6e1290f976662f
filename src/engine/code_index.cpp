/*
 * Maps each distinct text of one column to a row number, so that a lookup costs one hash probe.
 * The dataset's open event fills the map by walking the rows, its close event empties it, and
 * Locate turns a hit into a row move.
 */
#include "engine/code_index.h"

#include "platform/error.h"

namespace quorix {

CodeIndex::CodeIndex(TDataSet& dataSet, std::string field)
    : dataSet_(dataSet), field_(std::move(field)) {
  dataSet_.AfterOpen = [this](TDataSet&) { Build(); };
  dataSet_.AfterClose = [this](TDataSet&) { recNo_.clear(); };
}

void CodeIndex::Build() {
  recNo_.clear();
  const TField& field = dataSet_.FieldByName(field_);
  const int count = dataSet_.RecordCount();
  recNo_.reserve(static_cast<size_t>(count));
  for (dataSet_.First(); !dataSet_.Eof(); dataSet_.Next()) {
    const Variant v = field.Value();
    if (v.IsEmptyOrNull()) continue;
    recNo_.emplace(v.AsString(), dataSet_.RecNo());  // the first row of each value wins
  }
  // The walk ended past the last row, so return to the first.
  dataSet_.First();
}

bool CodeIndex::Locate(const std::string& code) {
  if (!dataSet_.Active())
    throw DatabaseError(dataSet_.Name() + ": Cannot perform this operation on a closed dataset");
  const auto it = recNo_.find(code);
  if (it == recNo_.end()) return false;
  dataSet_.SetRecNo(it->second);
  return true;
}

}  // namespace quorix

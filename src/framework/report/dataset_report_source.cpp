/*
 * Lets a report read a dataset by row number and field index. FieldIndex must come first, since
 * Text and Value accept only the indexes it has handed out.
 */
#include "framework/report/dataset_report_source.h"

#include "data/dataset.h"

namespace quorix {

int DataSetReportSource::RowCount() const { return dataSet_.Active() ? dataSet_.RowCount() : 0; }

int DataSetReportSource::FieldIndex(const std::string& field) const {
  const TField* f = dataSet_.FindField(field);
  if (!f) return -1;
  fields_.push_back(f);
  return static_cast<int>(fields_.size()) - 1;
}

std::string DataSetReportSource::Text(int row, int field) const {
  // The index -1 of an unknown field makes `at` throw std::out_of_range.
  return dataSet_.RowText(row, *fields_.at(static_cast<std::size_t>(field)));
}

Variant DataSetReportSource::Value(int row, int field) const {
  return dataSet_.RowValue(row, *fields_.at(static_cast<std::size_t>(field)));
}

}  // namespace quorix

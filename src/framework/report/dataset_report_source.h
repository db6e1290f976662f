#pragma once
// A dataset as a report source: its visible rows in their order, read without moving the
// cursor, fields shown with their display format.

#include <vector>

#include "framework/report/report_source.h"

namespace quorix {

class TDataSet;
class TField;

class DataSetReportSource : public IReportSource {
 public:
  explicit DataSetReportSource(const TDataSet& dataSet) : dataSet_(dataSet) {}
  int RowCount() const override;
  int FieldIndex(const std::string& field) const override;
  std::string Text(int row, int field) const override;
  Variant Value(int row, int field) const override;

 private:
  const TDataSet& dataSet_;
  mutable std::vector<const TField*> fields_;
};

}  // namespace quorix

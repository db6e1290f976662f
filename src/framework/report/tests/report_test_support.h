#pragma once
// Small stand-ins for the report layout's tests: a source of rows held in memory and a text
// measure with fixed character widths and line heights.

#include <cmath>
#include <string>
#include <vector>

#include "framework/report/report_source.h"
#include "framework/report/text_measure.h"
#include "platform/text.h"

namespace quorix::testing {

class TableSource : public IReportSource {
 public:
  TableSource(std::vector<std::string> fields, std::vector<std::vector<Variant>> rows)
      : fields_(std::move(fields)), rows_(std::move(rows)) {}
  int RowCount() const override { return static_cast<int>(rows_.size()); }
  int FieldIndex(const std::string& field) const override {
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (UpperCase(fields_[i]) == UpperCase(field)) return static_cast<int>(i);
    return -1;
  }
  std::string Text(int row, int field) const override { return VarToStr(Value(row, field)); }
  Variant Value(int row, int field) const override { return rows_.at(row).at(field); }

 private:
  std::vector<std::string> fields_;
  std::vector<std::vector<Variant>> rows_;
};

// Every character is half the font size wide; lines are the font size × 4/3 tall.
class FixedMeasure : public ITextMeasure {
 public:
  double TextHeight(const std::string& text, const ReportFont& font, double width) const override {
    const double perLine = std::max(1.0, std::floor(width / (font.size / 2)));
    const double lines = std::max(1.0, std::ceil(static_cast<double>(text.size()) / perLine));
    return lines * font.size * 4 / 3;
  }
};

}  // namespace quorix::testing

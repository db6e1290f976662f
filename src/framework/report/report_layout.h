#pragma once
// Lays a report template out over its data: where every memo of every page goes and what it
// shows. Each template page repeats its master data band over its source's rows; every sheet
// shows the page header and the header band on top and the page footer at the bottom; the
// footer follows the last row. A band that does not fit the rest of a sheet moves to the next.
// Sheets are computed one at a time, so memory does not grow with the number of rows.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/report/report_source.h"
#include "framework/report/report_template.h"
#include "framework/report/text_measure.h"

namespace quorix {

// The gap between a memo's frame and its text, in report units.
inline constexpr double kMemoPaddingX = 2;
inline constexpr double kMemoPaddingY = 1;

struct ReportContext {
  std::map<std::string, const IReportSource*> sources;  // by name; not owned
  std::map<std::string, std::string> variables;
  std::string date;  // the text of [Date]
};

// A memo placed on a sheet: its box in report units from the sheet's top-left corner.
struct PlacedMemo {
  const ReportMemo* memo = nullptr;  // in the layout's template
  double left = 0, top = 0, width = 0, height = 0;
  std::string text;              // text memos
  std::vector<uint8_t> picture;  // picture memos: the image file's bytes (empty: none)
};

struct LaidOutPage {
  const ReportPage* page = nullptr;  // its template page: paper size and orientation
  int number = 0;                    // from 1
  std::vector<PlacedMemo> memos;
};

class ReportLayout {
 public:
  // Checks every expression against the sources and variables and breaks the report into
  // sheets. Throws ReportTemplateError naming an unknown source, field or variable, a page
  // with more than one master data band, a master data band without a known source, or a
  // ValorEscrito over a value it cannot write.
  ReportLayout(ReportTemplate report, ReportContext context, const ITextMeasure& measure);
  ~ReportLayout();
  ReportLayout(const ReportLayout&) = delete;
  ReportLayout& operator=(const ReportLayout&) = delete;

  int PageCount() const;
  // The sheet `index` (from 0) with every memo placed and its text resolved.
  LaidOutPage Page(int index) const;

  const ReportTemplate& Template() const { return report_; }

 private:
  struct Compiled;
  ReportTemplate report_;
  ReportContext context_;
  const ITextMeasure& measure_;
  std::unique_ptr<Compiled> compiled_;
};

}  // namespace quorix

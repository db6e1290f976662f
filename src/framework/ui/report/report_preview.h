#pragma once
// The report on paper: printing, and the print preview a user pages, zooms, prints or
// exports from.

#include <memory>

#include "framework/report/dynamic_report_run.h"

#include "framework/report/dynamic_report_sources.h"
#include "framework/report/report_template.h"
#include "framework/ui/report/qt_text_measure.h"

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace quorix {

class ReportLayout;
class SDCOMConnection;
class TDataSet;

// Paints every sheet on the printer, one printer page per sheet with its paper and orientation.
// Throws Error when the printer cannot be started.
void PrintReport(const ReportLayout& layout, QPrinter& printer);

// A print preview of the report (the layout must outlive it); exec() shows it.
std::unique_ptr<QPrintPreviewDialog> MakeReportPreview(const ReportLayout& layout,
                                                       QWidget* parent = nullptr);

// A report run on the window's rows ("QryDatos"), the company source of the session and the
// report's own queries, and laid out with Qt's fonts: ready for the preview, a printer or a PDF.
class DynamicReportPaper {
 public:
  // Throws what the run and the layout throw.
  DynamicReportPaper(const ReportTemplate& report, SDCOMConnection& connection,
                     const ReportSession& session, const TDataSet& rows);
  const ReportLayout& Layout() const { return *layout_; }

 private:
  DynamicReportRun run_;
  QtTextMeasure measure_;
  std::unique_ptr<ReportLayout> layout_;
};

// Runs the report on the window's rows ("QryDatos"), the company source of the session and the
// report's own queries, and shows it in the print preview (modal). Throws what the run and the
// layout throw.
void PreviewDynamicReport(const ReportTemplate& report, SDCOMConnection& connection,
                          const ReportSession& session, const TDataSet& rows,
                          QWidget* parent = nullptr);

}  // namespace quorix

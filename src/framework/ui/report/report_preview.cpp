/*
 * Sends a laid-out report to a printer or to a print preview. Both go through PrintReport, so the
 * preview is painted by the same code as the paper. DynamicReportPaper keeps the run, the text
 * measure and the layout together for as long as sheets are needed.
 */
#include "framework/ui/report/report_preview.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "framework/report/report_layout.h"
#include "framework/ui/report/report_page_layout.h"
#include "framework/ui/report/report_painter.h"
#include "platform/error.h"

namespace quorix {

void PrintReport(const ReportLayout& layout, QPrinter& printer) {
  const int total = layout.PageCount();
  if (total == 0) throw ReportTemplateError("El reporte no tiene páginas.");
  // Puts the origin at the paper's corner; the memos already include the report's margins.
  printer.setFullPage(true);
  printer.setResolution(kReportDpi);  // one device pixel per report unit, as the fonts are measured
  QPainter painter;
  for (int i = 0; i < total; ++i) {
    const LaidOutPage page = layout.Page(i);
    // The sheet's paper and orientation must be set before the page starts, which is why begin()
    // waits until the first pass. Three sheets give one begin() and two newPage() calls.
    printer.setPageLayout(ReportPageLayout(*page.page));
    if (i == 0) {
      if (!painter.begin(&printer)) throw Error("No se pudo iniciar la impresión del reporte.");
    } else {
      printer.newPage();
    }
    PaintReportPage(painter, page);
  }
  painter.end();
}

std::unique_ptr<QPrintPreviewDialog> MakeReportPreview(const ReportLayout& layout,
                                                       QWidget* parent) {
  auto preview = std::make_unique<QPrintPreviewDialog>(parent);
  preview->setWindowTitle(QStringLiteral("Vista Previa"));
  // The layout is captured by reference and painted again at each request, so it must outlive the
  // dialog.
  QObject::connect(preview.get(), &QPrintPreviewDialog::paintRequested, preview.get(),
                   [&layout](QPrinter* printer) { PrintReport(layout, *printer); });
  return preview;
}

DynamicReportPaper::DynamicReportPaper(const ReportTemplate& report, SDCOMConnection& connection,
                                       const ReportSession& session, const TDataSet& rows)
    : run_(connection, session, rows) {
  // Queries are attached before the layout is built on the run's context.
  run_.AttachQueries(report);
  layout_ = std::make_unique<ReportLayout>(report, run_.Context(), measure_);
}

void PreviewDynamicReport(const ReportTemplate& report, SDCOMConnection& connection,
                          const ReportSession& session, const TDataSet& rows, QWidget* parent) {
  const DynamicReportPaper paper(report, connection, session, rows);
  // exec() blocks, so paper outlives the temporary dialog that paints from it.
  MakeReportPreview(paper.Layout(), parent)->exec();
}

}  // namespace quorix

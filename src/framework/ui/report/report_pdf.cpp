/*
 * Writes a laid-out report to a PDF file, one sheet per page, reporting progress after each; an
 * empty layout or a failed write ends in an exception.
 */
#include "framework/ui/report/report_pdf.h"

#include <QPainter>
#include <QPdfWriter>

#include "framework/report/report_layout.h"
#include "framework/ui/report/report_page_layout.h"
#include "framework/ui/report/report_painter.h"
#include "platform/error.h"

namespace quorix {

void WriteReportPdf(const ReportLayout& layout, const std::string& path,
                    const std::function<void(int written, int total)>& progress) {
  QPdfWriter writer(QString::fromStdString(path));
  // Makes one painter unit one report unit; at the writer's finer default resolution the content
  // would come out tiny.
  writer.setResolution(kReportDpi);
  writer.setCreator(QStringLiteral("Quorix"));
  const int total = layout.PageCount();
  if (total == 0) throw ReportTemplateError("El reporte no tiene páginas.");
  QPainter painter;
  for (int i = 0; i < total; ++i) {
    const LaidOutPage page = layout.Page(i);
    // Set before begin() or newPage(), since a layout applies to the page started next. begin()
    // itself opens the first page, hence newPage() only from the second on.
    writer.setPageLayout(ReportPageLayout(*page.page));
    if (i == 0) {
      if (!painter.begin(&writer)) throw Error("No se pudo escribir el archivo PDF " + path);
    } else {
      writer.newPage();
    }
    PaintReportPage(painter, page);
    if (progress) progress(i + 1, total);
  }
  if (!painter.isActive()) throw Error("No se pudo escribir el archivo PDF " + path);
  if (!painter.end()) throw Error("No se pudo escribir el archivo PDF " + path);
}

}  // namespace quorix

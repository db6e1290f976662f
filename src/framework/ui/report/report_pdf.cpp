#include "framework/ui/report/report_pdf.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "framework/report/report_layout.h"
#include "framework/ui/report/report_painter.h"
#include "platform/error.h"

namespace quorix {

namespace {

constexpr int kReportDpi = 96;  // one device pixel per report unit

QPageLayout PageLayoutOf(const ReportPage& page) {
  const QPageSize size(QSizeF(page.paperWidth, page.paperHeight), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  return QPageLayout(size, page.orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

void WriteReportPdf(const ReportLayout& layout, const std::string& path,
                    const std::function<void(int written, int total)>& progress) {
  QPdfWriter writer(QString::fromStdString(path));
  writer.setResolution(kReportDpi);
  writer.setCreator(QStringLiteral("Quorix"));
  const int total = layout.PageCount();
  if (total == 0) throw ReportTemplateError("El reporte no tiene páginas.");
  QPainter painter;
  for (int i = 0; i < total; ++i) {
    const LaidOutPage page = layout.Page(i);
    const QPageLayout pageLayout = PageLayoutOf(*page.page);
    if (i == 0) {
      writer.setPageLayout(pageLayout);
      if (!painter.begin(&writer)) throw Error("No se pudo escribir el archivo PDF " + path);
    } else {
      writer.setPageLayout(pageLayout);
      writer.newPage();
    }
    PaintReportPage(painter, page);
    if (progress) progress(i + 1, total);
  }
  if (!painter.isActive()) throw Error("No se pudo escribir el archivo PDF " + path);
  if (!painter.end()) throw Error("No se pudo escribir el archivo PDF " + path);
}

}  // namespace quorix

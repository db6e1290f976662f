#include "framework/ui/report/report_page_layout.h"

#include <QPageSize>
#include <QSizeF>

namespace quorix {

QPageLayout ReportPageLayout(const ReportPage& page) {
  const QPageSize size(QSizeF(page.paperWidth, page.paperHeight), QPageSize::Millimeter, QString(),
                       QPageSize::ExactMatch);
  return QPageLayout(
      size,
      page.orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

ReportPage ReportPaperOf(const QPageLayout& layout) {
  ReportPage page;
  const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);  // portrait
  page.paperSize = 256;
  page.paperWidth = size.width();
  page.paperHeight = size.height();
  page.orientation = layout.orientation() == QPageLayout::Landscape ? Orientation::Landscape
                                                                    : Orientation::Portrait;
  const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
  page.leftMargin = margins.left();
  page.topMargin = margins.top();
  page.rightMargin = margins.right();
  page.bottomMargin = margins.bottom();
  return page;
}

}  // namespace quorix

/*
 * Converts a report page's paper size in millimetres and its orientation into a QPageLayout;
 * ExactMatch keeps an unusual size from being replaced by a similar standard one.
 */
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

}  // namespace quorix

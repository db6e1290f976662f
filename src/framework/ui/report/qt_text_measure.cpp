#include "framework/ui/report/qt_text_measure.h"

#include <QFontMetricsF>

namespace quorix {

namespace {
constexpr int kDotsPerMetreAt96Dpi = 3780;
}

QFont ReportQFont(const ReportFont& font) {
  QFont f(QString::fromStdString(font.name));
  f.setPointSizeF(font.size);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  return f;
}

int ReportTextFlags(HorizontalAlignment horizontal, VerticalAlignment vertical) {
  int flags = Qt::TextWordWrap;
  switch (horizontal) {
    case HorizontalAlignment::Left: flags |= Qt::AlignLeft; break;
    case HorizontalAlignment::Center: flags |= Qt::AlignHCenter; break;
    case HorizontalAlignment::Right: flags |= Qt::AlignRight; break;
    case HorizontalAlignment::Justify: flags |= Qt::AlignJustify; break;
  }
  switch (vertical) {
    case VerticalAlignment::Top: flags |= Qt::AlignTop; break;
    case VerticalAlignment::Center: flags |= Qt::AlignVCenter; break;
    case VerticalAlignment::Bottom: flags |= Qt::AlignBottom; break;
  }
  return flags;
}

QtTextMeasure::QtTextMeasure() : device_(1, 1, QImage::Format_ARGB32) {
  device_.setDotsPerMeterX(kDotsPerMetreAt96Dpi);
  device_.setDotsPerMeterY(kDotsPerMetreAt96Dpi);
}

double QtTextMeasure::TextHeight(const std::string& text, const ReportFont& font, double width) const {
  const QFontMetricsF metrics(ReportQFont(font), const_cast<QImage*>(&device_));
  if (text.empty()) return metrics.height();
  const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                          QString::fromStdString(text));
  return box.height();
}

}  // namespace quorix

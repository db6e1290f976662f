/*
 * Maps report fonts and alignments to their Qt counterparts and computes how tall a text becomes
 * at a given width. TextHeight takes its metrics from a cache that Metrics fills on the first use
 * of a font, bound to a one-pixel image whose density the constructor sets. The cache changes
 * inside const calls without a lock, so one object must not serve several threads at once.
 */
#include "framework/ui/report/qt_text_measure.h"

namespace quorix {

namespace {
// 96 dots per inch / 0.0254 metres per inch = 3779.5, rounded up to a whole number.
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

// Searches by font equality. The metrics sit behind unique_ptr, so a reference handed out earlier
// stays valid when the vector grows.
const QFontMetricsF& QtTextMeasure::Metrics(const ReportFont& font) const {
  for (const auto& [f, metrics] : metrics_) {
    if (f == font) return *metrics;
  }
  metrics_.emplace_back(
      font, std::make_unique<QFontMetricsF>(ReportQFont(font), const_cast<QImage*>(&device_)));
  return *metrics_.back().second;
}

double QtTextMeasure::TextHeight(const std::string& text, const ReportFont& font,
                                 double width) const {
  const QFontMetricsF& metrics = Metrics(font);
  const QString qtext = QString::fromStdString(text);
  // One line that fits needs no wrapping.
  if (!qtext.contains('\n') && metrics.horizontalAdvance(qtext) <= width) return metrics.height();
  // The height of 1e6 leaves the width as the only practical limit on wrapping.
  return metrics
      .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                    qtext)
      .height();
}

}  // namespace quorix

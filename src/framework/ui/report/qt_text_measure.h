#pragma once
// Text heights of report memos from Qt's font metrics, at the report's 96 units to the inch.

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <memory>
#include <utility>
#include <vector>

#include "framework/report/text_measure.h"

namespace quorix {

// The Qt font of a report font (fontconfig substitutes the families it lacks).
QFont ReportQFont(const ReportFont& font);
// The flags a memo's text is drawn and measured with.
int ReportTextFlags(HorizontalAlignment horizontal, VerticalAlignment vertical);

class QtTextMeasure : public ITextMeasure {
 public:
  QtTextMeasure();
  double TextHeight(const std::string& text, const ReportFont& font, double width) const override;

 private:
  const QFontMetricsF& Metrics(const ReportFont& font) const;

  QImage device_;  // a 96 dpi device the metrics are taken on
  mutable std::vector<std::pair<ReportFont, std::unique_ptr<QFontMetricsF>>>
      metrics_;  // a report has few fonts
};

}  // namespace quorix

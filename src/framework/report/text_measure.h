#pragma once
// How tall a text is once wrapped into a width; the drawing side supplies the fonts' metrics.

#include <string>

#include "framework/report/report_template.h"

namespace quorix {

class ITextMeasure {
 public:
  virtual ~ITextMeasure() = default;
  // The height in report units of `text` word-wrapped into `width` report units.
  virtual double TextHeight(const std::string& text, const ReportFont& font,
                            double width) const = 0;
};

}  // namespace quorix

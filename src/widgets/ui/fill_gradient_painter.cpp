/*
 * Draws a gradient as a series of solid rectangles: the slices are computed from plain colours and
 * rectangles, and each one is converted back to Qt types and filled.
 */
#include "widgets/ui/fill_gradient_painter.h"

#include <QPainter>

namespace quorix {

// Alpha is dropped here, so colours that come back through ToQColor are opaque.
Rgb ToRgb(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return {static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
          static_cast<std::uint8_t>(rgb.blue())};
}

QColor ToQColor(Rgb colour) { return QColor(colour.r, colour.g, colour.b); }

// Adds the width instead of using QRect::right(), which is one less: a rectangle at 10 that is 5
// wide gives 15, not 14.
PixelRect ToPixelRect(const QRect& rect) {
  return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

QRect ToQRect(const PixelRect& rect) {
  return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

void FillGradient(QPainter& painter, const QRect& rect, const QColor& start, const QColor& end,
                  GradientDirection direction, int bands) {
  for (const GradientSlice& slice :
       GradientSlices(ToPixelRect(rect), ToRgb(start), ToRgb(end), direction, bands))
    painter.fillRect(ToQRect(slice.rect), ToQColor(slice.colour));
}

}  // namespace quorix

#pragma once
// Paints the banded gradient fill (fill_gradient.h) with a QPainter: the button face and the panel
// grid's cells use it.

#include <QColor>
#include <QRect>

#include "widgets/logic/fill_gradient.h"

class QPainter;

namespace quorix {

// Fills `rect` with `bands` solid colour bands from `start` to `end` in `direction`; see
// GradientSlices for the exact bands. The painter's pen, brush and antialiasing are left as they
// were.
void FillGradient(QPainter& painter, const QRect& rect, const QColor& start, const QColor& end,
                  GradientDirection direction, int bands);

// Conversions between the logic's colours and rectangles and Qt's.
Rgb ToRgb(const QColor& colour);
QColor ToQColor(Rgb colour);
PixelRect ToPixelRect(const QRect& rect);
QRect ToQRect(const PixelRect& rect);

}  // namespace quorix

#pragma once
// The pictures of the panel's glyph buttons, drawn here and rendered to images: each holds an
// enabled and a disabled picture of 16 x 16 pixels side by side (use with NumGlyph 2) on a
// magenta background, which the button leaves out.

#include <QImage>

namespace quorix {

// A bar chart with a trend line: the comparison chart button ("C&omparar").
QImage ComparisonGlyph();

// A globe with a rising line: the web graph button ("&Ver Indicadores").
QImage WebGraphGlyph();

}  // namespace quorix

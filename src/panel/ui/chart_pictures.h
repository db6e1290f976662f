#pragma once
// The pictures of the chart windows, drawn with QPainter: the title bar and the frame of the
// comparison window, the six chart-kind pictures of the chooser and the chooser's glyph.

#include <QColor>
#include <QImage>

namespace quorix {

struct ChartColors {
  static QColor Back() { return {202, 219, 235}; }
  static QColor Strip() { return {23, 104, 212}; }
  static QColor TitleTop() { return {52, 118, 170}; }
  static QColor TitleBottom() { return {38, 99, 146}; }
};

// The left part of the title bar (360 x 29) with the window's caption.
QImage CompareTitleLeft();
// The stretched middle (1 x 29) and the right end (27 x 29) of the title bar.
QImage CompareTitleMiddle();
QImage CompareTitleRight();
// The bottom frame: left end (28 x 18), stretched middle (1 x 18), right end (22 x 18).
QImage CompareBottomLeft();
QImage CompareBottomMiddle();
QImage CompareBottomRight();
// The right frame (23 x 1, stretched down).
QImage CompareRightEdge();
// The 69 x 60 picture of chart kind `kind` (1 bar, 2 horizontal bar, 3 line, 4 area,
// 5 point, 6 pie).
QImage ChartKindPicture(int kind);
// The 16 x 16 glyph of the "Gráfica" button.
QImage ChartChooserGlyph();

}  // namespace quorix

/*
 * Paints the chart windows' pictures into QImages at fixed pixel sizes, so their users need no
 * image resources. The frame pieces share two band painters that differ only in width, which makes
 * neighbouring pieces meet without a seam. The chart-kind pictures and the glyph take their
 * colours from ColorDePunto, the source of the point colours in the chart logic, and draw fixed
 * sample values instead of real data.
 */
#include "panel/ui/chart_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "panel/logic/chart_data.h"
#include "panel/ui/panel_pictures.h"

namespace quorix {
namespace {

// Converts the logic's plain colour to a QColor; the index is that of a point, counted from 0.
QColor Palette(size_t i) {
  const ColorGrafica c = ColorDePunto(i);
  return {c.r, c.g, c.b};
}

// The title band of the window, as in the panel's own title band.
QImage TitleBand(int w) {
  // The 29 rows are 27 of gradient, one light line at row 27 and one row of the window's
  // background at row 28. All are painted, which matters because a new QImage starts
  // uninitialised.
  QImage pm(w, 29, QImage::Format_RGB32);
  QPainter p(&pm);
  QLinearGradient band(0, 0, 0, 27);
  band.setColorAt(0, ChartColors::TitleTop());
  band.setColorAt(1, ChartColors::TitleBottom());
  p.fillRect(QRect(0, 0, w, 27), band);
  p.fillRect(QRect(0, 27, w, 1), QColor(120, 165, 205));
  p.fillRect(QRect(0, 28, w, 1), ChartColors::Back());
  return pm;
}

QImage BottomBand(int w) {
  QImage pm(w, 18, QImage::Format_RGB32);
  QPainter p(&pm);
  // The gradient runs over all 18 rows, then the dark border covers the last two, 16 and 17.
  QLinearGradient band(0, 0, 0, 18);
  band.setColorAt(0, ChartColors::Back());
  band.setColorAt(1, QColor(176, 199, 222));
  p.fillRect(pm.rect(), band);
  p.fillRect(QRect(0, 16, w, 2), ChartColors::TitleBottom());
  return pm;
}

}  // namespace

QImage CompareTitleLeft() {
  QImage pm = TitleBand(360);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Three small bars as the window's mark, then the caption.
  for (int i = 0; i < 3; ++i) {
    // The bars stand on y = 20 and grow upward: heights 5, 9 and 13 at x = 14, 20 and 26, with the
    // alpha rising from 150 to 190 and 230.
    const QRectF bar(14 + i * 6, 20 - (5 + i * 4), 4, 5 + i * 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150 + 40 * i));
    p.drawRect(bar);
  }
  DrawTitleCaption(p, QRect(38, 0, 320, 27),
                   QStringLiteral("QUORIX HR  \u00b7  Gr\u00e1fica de Comparaci\u00f3n"));
  return pm;
}

// One column is enough for the middle pieces: the gradient changes only from top to bottom, so
// stretching sideways leaves it unchanged.
QImage CompareTitleMiddle() { return TitleBand(1); }
QImage CompareTitleRight() { return TitleBand(27); }
QImage CompareBottomLeft() { return BottomBand(28); }
QImage CompareBottomMiddle() { return BottomBand(1); }
QImage CompareBottomRight() { return BottomBand(22); }

QImage CompareRightEdge() {
  QImage pm(23, 1, QImage::Format_RGB32);
  QPainter p(&pm);
  // Here the gradient runs sideways, so this single row can be stretched down. Columns 21 and 22
  // become the dark border and continue the two border rows of the bottom band.
  QLinearGradient edge(0, 0, 23, 0);
  edge.setColorAt(0, ChartColors::Back());
  edge.setColorAt(1, QColor(176, 199, 222));
  p.fillRect(pm.rect(), edge);
  p.fillRect(QRect(21, 0, 2, 1), ChartColors::TitleBottom());
  return pm;
}

QImage ChartKindPicture(int kind) {
  QImage pm(69, 60, QImage::Format_ARGB32_Premultiplied);
  pm.fill(QColor(255, 255, 244));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(150, 170, 190), 1));
  p.setBrush(Qt::NoBrush);
  // The half-pixel offset centres the one-pixel pen on whole pixels, which keeps the frame sharp
  // under antialiasing.
  p.drawRect(QRectF(0.5, 0.5, 68, 59));
  const QColor axis(90, 90, 90);
  const double values[] = {0.45, 0.8, 0.6, 0.95};
  const QRectF plot(10, 8, 52, 44);
  auto axes = [&] {
    p.setPen(QPen(axis, 1));
    p.drawLine(QPointF(plot.left(), plot.top()), QPointF(plot.left(), plot.bottom()));
    p.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));
  };
  switch (kind) {
    case 1:
      for (int i = 0; i < 4; ++i) {
        // The samples are fractions of the plot height less 2, so the tallest bar is 0.95 * 42 =
        // 39.9 high and stays below the top of the axis.
        const double h = values[i] * (plot.height() - 2);
        p.setPen(QPen(Palette(i).darker(140), 1));
        p.setBrush(Palette(i));
        p.drawRect(QRectF(plot.left() + 4 + i * 12, plot.bottom() - h, 9, h));
      }
      // The axes come after the shapes so that the bars' outlines do not cover them.
      axes();
      break;
    case 2:
      for (int i = 0; i < 4; ++i) {
        const double w = values[i] * (plot.width() - 2);
        p.setPen(QPen(Palette(i).darker(140), 1));
        p.setBrush(Palette(i));
        p.drawRect(QRectF(plot.left(), plot.top() + 3 + i * 10.5, w, 8));
      }
      axes();
      break;
    case 3:
    case 4:
    case 5: {
      QPolygonF line;
      for (int i = 0; i < 4; ++i) {
        // The points lie at x = 16, 30, 44 and 58. Image y grows downward, so each value is
        // subtracted from the bottom of the plot.
        line << QPointF(plot.left() + 6 + i * 14, plot.bottom() - values[i] * (plot.height() - 4));
      }
      if (kind == 4) {
        QPolygonF area = line;
        // Two corners on the baseline, right then left, close the line into an area; the order
        // keeps the outline from crossing itself.
        area << QPointF(line.last().x(), plot.bottom()) << QPointF(line.first().x(), plot.bottom());
        QColor fill = Palette(0);
        fill.setAlpha(150);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPolygon(area);
      }
      if (kind != 5) {
        p.setPen(QPen(Palette(0).darker(kind == 4 ? 130 : 100), 2, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawPolyline(line);
      } else {
        for (int i = 0; i < 4; ++i) {
          p.setPen(QPen(Palette(i).darker(140), 1));
          p.setBrush(Palette(i));
          p.drawEllipse(line[i], 4.5, 4.5);
        }
      }
      axes();
      break;
    }
    case 6: {
      const QRectF pie(12, 7, 46, 46);
      // drawPie counts in sixteenths of a degree, with 0 at three o'clock and positive angles
      // counter-clockwise. The first slice therefore starts at twelve o'clock, and the spans 130 +
      // 90 + 80 + 60 close the full 360.
      int start = 90 * 16;
      const int spans[] = {130, 90, 80, 60};
      for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Palette(i));
        p.drawPie(pie, start, spans[i] * 16);
        start += spans[i] * 16;
      }
      break;
    }
    // An unknown kind leaves just the framed background.
    default: break;
  }
  return pm;
}

QImage ChartChooserGlyph() {
  QImage pm = BlankPicture(16, 16);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const double heights[] = {6, 11, 8};
  for (int i = 0; i < 3; ++i) {
    // The bars share the baseline at 14.5, with tops at 8.5, 3.5 and 6.5; the line drawn last
    // covers their lower edges.
    p.setPen(QPen(Palette(i).darker(140), 1));
    p.setBrush(Palette(i));
    p.drawRect(QRectF(2.5 + i * 4, 14.5 - heights[i], 3, heights[i]));
  }
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
  return pm;
}

}  // namespace quorix

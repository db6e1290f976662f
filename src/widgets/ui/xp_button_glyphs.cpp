/*
 * Draws small vector pictures and turns them into two-picture strips for a button. Each public
 * function passes its drawing steps to Pair, which paints them on a transparent square, flattens
 * the result onto magenta and appends a grey copy on the right.
 */
#include "widgets/ui/xp_button_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "widgets/logic/xp_button_look.h"

namespace quorix {

namespace {

// Edge length of one picture; the coordinates in the drawing functions assume it.
constexpr int kSize = 16;

// Puts a picture drawn with antialiasing onto the magenta background: fully transparent pixels
// become magenta, partly covered edge pixels are blended with a light face colour so no pink
// fringe shows on the button.
QImage Flatten(const QImage& drawn) {
  const QColor face(236, 236, 242);
  const QRgb magenta = qRgb(xp_colours::kGlyphTransparent.r, xp_colours::kGlyphTransparent.g,
                            xp_colours::kGlyphTransparent.b);
  QImage out(drawn.size(), QImage::Format_RGB32);
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const QColor c = QColor::fromRgba(drawn.pixel(x, y));
      const int a = c.alpha();
      // Faint pixels, with alpha below 48, are dropped to magenta as well, not just empty ones.
      if (a < 48) {
        out.setPixel(x, y, magenta);
        continue;
      }
      // Weighted by alpha: red 200 at alpha 128 over 236 gives (200 * 128 + 236 * 127) / 255 =
      // 217.
      const auto mix = [&](int fg, int bg) { return (fg * a + bg * (255 - a)) / 255; };
      out.setPixel(
          x, y,
          qRgb(mix(c.red(), face.red()), mix(c.green(), face.green()), mix(c.blue(), face.blue())));
    }
  }
  return out;
}

// The disabled twin: the same picture in light greys.
QImage Greyed(const QImage& enabled) {
  QImage out = enabled.copy();
  const QRgb magenta = qRgb(255, 0, 255);
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = out.pixel(x, y);
      // The background must stay exactly magenta, or the button would no longer leave it out.
      if (p == magenta) continue;
      // Squeezes brightness into 150 to 230: black gives 150, white 230. Blue is 6 lower, so no
      // grey can turn into magenta.
      const int grey = 150 + qGray(p) * 80 / 255;
      out.setPixel(x, y, qRgb(grey, grey, grey - 6));
    }
  }
  return out;
}

QImage Pair(const std::function<void(QPainter&)>& draw) {
  QImage picture(kSize, kSize, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  {
    // The inner scope ends this painter before Flatten reads the picture.
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
  }
  const QImage enabled = Flatten(picture);
  // Needs no fill, since the two pictures cover it completely.
  QImage pair(2 * kSize, kSize, QImage::Format_RGB32);
  QPainter painter(&pair);
  painter.drawImage(0, 0, enabled);
  painter.drawImage(kSize, 0, Greyed(enabled));
  return pair;
}

}  // namespace

QImage ComparisonGlyph() {
  return Pair([](QPainter& p) {
    p.setPen(Qt::NoPen);
    const QColor bars[] = {QColor(38, 99, 146), QColor(46, 160, 67), QColor(232, 140, 30)};
    const int heights[] = {7, 11, 5};
    for (int i = 0; i < 3; ++i) {
      // Bars are 3 wide with a gap of 1 and stand on the axis at row 14: the second starts at x =
      // 6, y = 3 and is 11 high.
      const QRect bar(2 + i * 4, 14 - heights[i], 3, heights[i]);
      p.fillRect(bar, bars[i]);
      p.fillRect(QRect(bar.left(), bar.top(), 1, bar.height()), bars[i].lighter(140));
    }
    p.fillRect(QRect(1, 14, 14, 1), QColor(70, 70, 70));
    p.setPen(QPen(QColor(200, 30, 30), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(
        QPolygonF({QPointF(2.5, 9.5), QPointF(7.5, 5.5), QPointF(10.5, 7.5), QPointF(14.5, 2.5)}));
  });
}

QImage WebGraphGlyph() {
  return Pair([](QPainter& p) {
    const QRectF globe(1.5, 1.5, 12.5, 12.5);
    p.setPen(QPen(QColor(24, 84, 140), 1.0));
    p.setBrush(QColor(120, 178, 228));
    p.drawEllipse(globe);
    // Without this the inner ellipse would be filled too. It and the horizontal line are centred
    // on the globe: 1.5 + 12.5 / 2 = 7.75.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(24, 84, 140, 170), 0.8));
    p.drawEllipse(QRectF(5.0, 1.5, 5.5, 12.5));
    p.drawLine(QPointF(1.5, 7.75), QPointF(14.0, 7.75));
    p.setPen(QPen(QColor(46, 160, 67), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(
        QPolygonF({QPointF(3.0, 13.0), QPointF(7.0, 9.5), QPointF(9.5, 11.0), QPointF(14.5, 4.5)}));
  });
}

}  // namespace quorix

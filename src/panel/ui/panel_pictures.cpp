/*
 * Draws the panel's pictures in code; each picture function returns a new QImage. The small
 * symbols start from a transparent BlankPicture and use fixed coordinates for their size, so
 * changing a size means changing the points too. The marks derive their outlines and highlights by
 * darkening or lightening a PanelColors fill. An unknown index gives an empty picture, not an
 * error.
 */
#include "panel/ui/panel_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace quorix {

QImage BlankPicture(int w, int h) {
  QImage p(w, h, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it must be cleared before anything is drawn on it.
  p.fill(Qt::transparent);
  return p;
}

void DrawTitleCaption(QPainter& p, const QRect& rect, const QString& caption) {
  QFont f("Liberation Sans");
  // Sized in pixels, not points, so the text fits a band of fixed pixel height whatever the
  // screen's resolution.
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, caption);
}

namespace {

// Only upper-case 'P' and 'N' match; 0, a blank or a lower-case letter gives grey.
QColor NatureColor(char naturaleza) {
  if (naturaleza == 'P') return PanelColors::Blue();
  if (naturaleza == 'N') return PanelColors::Red();
  return PanelColors::Grey();
}

void Triangle(QPainter& p, bool up, const QColor& fill) {
  QPolygonF t;
  if (up) {
    t << QPointF(8, 2.5) << QPointF(14, 13) << QPointF(2, 13);
  } else {
    t << QPointF(2, 3) << QPointF(14, 3) << QPointF(8, 13.5);
  }
  p.setPen(QPen(fill.darker(140), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPolygon(t);
}

}  // namespace

QImage NaturePicture(char tipo, char naturaleza) {
  QImage pm = BlankPicture(16, 16);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = NatureColor(naturaleza);
  if (tipo == 'I') {
    // A pie chart with one slice pulled out, and a small mouse pointer on it.
    const QRectF pie(0.5, 3.5, 11, 11);
    p.setPen(QPen(c.darker(160), 1));
    p.setBrush(c);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: this covers 90
    // to 360 degrees and leaves the top right quarter for the slice below.
    p.drawPie(pie, 90 * 16, 270 * 16);
    p.setBrush(c.lighter(150));
    p.drawPie(pie.translated(1.5, -1.5), 0, 90 * 16);
    QPolygonF pointer;
    pointer << QPointF(9.5, 8.5) << QPointF(9.5, 15.5) << QPointF(11.3, 13.8) << QPointF(12.6, 16)
            << QPointF(13.8, 15.3) << QPointF(12.6, 13.1) << QPointF(15, 13);
    p.setPen(QPen(QColor(40, 40, 40), 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPolygon(pointer);
  } else {
    // A pencil lying from bottom left to top right.
    p.translate(8, 8);
    // After the turn the x axis points to the top right, so the tip at negative x lies at the
    // bottom left. The origin is the picture's centre.
    p.rotate(-45);
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(c);
    p.drawRect(QRectF(-4.5, -2.5, 9, 5));  // body
    p.setBrush(c.lighter(160));
    p.drawRect(QRectF(4.5, -2.5, 2, 5));  // ferrule / eraser
    QPolygonF tip;
    tip << QPointF(-4.5, -2.5) << QPointF(-8, 0) << QPointF(-4.5, 2.5);
    p.setBrush(QColor(240, 214, 170));
    p.drawPolygon(tip);
    p.setBrush(c.darker(160));
    QPolygonF lead;
    // At 1.4 units from its point the 3.5-long tip reaches 1 unit to either side (2.5 * 1.4 /
    // 3.5), so the lead follows the tip's edges.
    lead << QPointF(-6.6, -1) << QPointF(-8, 0) << QPointF(-6.6, 1);
    p.drawPolygon(lead);
  }
  return pm;
}

QImage ComparisonPicture(int index) {
  QImage pm = BlankPicture(16, 16);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case 0: Triangle(p, true, PanelColors::Green()); break;
    case 1: Triangle(p, false, PanelColors::Red()); break;
    case 2:
      p.setPen(QPen(PanelColors::Amber().darker(140), 1));
      p.setBrush(PanelColors::Amber());
      p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1.5, 1.5);
      break;
    case 4: Triangle(p, false, PanelColors::Green()); break;
    case 5: Triangle(p, true, PanelColors::Red()); break;
    // 3 and unknown indices leave the picture transparent.
    default: break;
  }
  return pm;
}

QImage StatusPicture(int index) {
  QColor c;
  switch (index) {
    case 0: c = PanelColors::Red(); break;
    case 1: c = PanelColors::Amber(); break;
    case 2: c = PanelColors::Green(); break;
    case 4: c = PanelColors::Blue(); break;
    default: return BlankPicture(16, 16);
  }
  QImage pm = BlankPicture(16, 16);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient's centre sits up and left of the disc's own centre (8, 8), so the light seems to
  // fall from there; beyond radius 8 the last colour continues.
  QRadialGradient g(QPointF(6, 5.5), 8);
  g.setColorAt(0, c.lighter(135));
  g.setColorAt(0.45, c);
  g.setColorAt(1, c.darker(115));
  p.setPen(QPen(c.darker(150), 1));
  p.setBrush(g);
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  return pm;
}

QImage CheckPicture(bool checked) {
  QImage pm = BlankPicture(13, 13);
  QPainter p(&pm);
  p.setPen(QColor(28, 81, 128));
  p.setBrush(Qt::white);
  // Drawn before antialiasing is switched on, for sharp edges; with its one-pixel outline a 12 x
  // 12 rectangle spans all 13 pixels.
  p.drawRect(0, 0, 12, 12);
  if (checked) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(PanelColors::Green(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPolygonF tick;
    tick << QPointF(3, 6.5) << QPointF(5.3, 9) << QPointF(9.8, 3.5);
    p.drawPolyline(tick);
  }
  return pm;
}

QImage BackgroundPicture(const QString& title) {
  QImage pm(715, 430, QImage::Format_RGB32);
  QPainter p(&pm);
  QLinearGradient body(0, 0, 0, 430);
  body.setColorAt(0, QColor(214, 228, 241));
  body.setColorAt(1, QColor(196, 213, 230));
  // Covers every pixel first, as the new image is not cleared.
  p.fillRect(pm.rect(), body);
  // A soft light sweep across the body.
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath sweep;
  sweep.moveTo(0, 300);
  sweep.cubicTo(250, 230, 450, 420, 715, 330);
  sweep.lineTo(715, 430);
  sweep.lineTo(0, 430);
  sweep.closeSubpath();
  p.fillPath(sweep, QColor(255, 255, 255, 40));
  // The title band, where the window is dragged.
  QLinearGradient band(0, 0, 0, 27);
  band.setColorAt(0, QColor(52, 118, 170));
  band.setColorAt(1, PanelColors::LegendHeader());
  p.fillRect(QRect(0, 0, 715, 27), band);
  p.fillRect(QRect(0, 27, 715, 1), QColor(120, 165, 205));
  DrawTitleCaption(p, QRect(14, 0, 600, 27), title);
  return pm;
}

QImage DecorationPicture() {
  QImage pm = BlankPicture(32, 32);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Three rising bars and a trend arrow.
  const QColor bars[] = {PanelColors::Red(), PanelColors::Amber(), PanelColors::Green()};
  for (int i = 0; i < 3; ++i) {
    // Heights 8, 15 and 22 on a common base at 28.5 put the tops at 20.5, 13.5 and 6.5.
    const qreal h = 8 + i * 7;
    p.setPen(QPen(bars[i].darker(140), 1));
    p.setBrush(bars[i]);
    p.drawRoundedRect(QRectF(4.5 + i * 8, 28.5 - h, 6, h), 1, 1);
  }
  p.setPen(QPen(PanelColors::LegendHeader(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The line ends inside the arrow head drawn next, which hides its round end.
  p.drawLine(QPointF(4, 16), QPointF(26, 4));
  QPolygonF head;
  head << QPointF(28.5, 2.5) << QPointF(21.5, 3.5) << QPointF(26, 8.5);
  p.setBrush(PanelColors::LegendHeader());
  p.drawPolygon(head);
  return pm;
}

}  // namespace quorix

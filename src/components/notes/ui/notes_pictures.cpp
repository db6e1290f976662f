/*
 * Paints the pictures in code into transparent pixmaps, so no image file is needed.
 * PriorityPicture takes its main colour from PriorityColour, so a change there reaches both the
 * picture and whoever compares against that colour. NotesGlyph stands apart from them and scales
 * with the size asked for.
 */
#include "components/notes/ui/notes_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace quorix {

QColor PriorityColour(int priority) {
  switch (priority) {
    case 0: return QColor(204, 0, 0);
    case 1: return QColor(0, 82, 204);
    case 2: return QColor(230, 160, 0);
    // An invalid colour. The index -1 of a box with no choice ends here too.
    default: return QColor();
  }
}

QPixmap PriorityPicture(int priority) {
  QPixmap pm(16, 16);
  // A new pixmap has undefined pixels, so it is cleared before anything is painted.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = PriorityColour(priority);
  switch (priority) {
    case 0:
      p.fillRect(QRect(1, 1, 14, 14), colour);
      p.fillRect(QRect(7, 3, 2, 7), Qt::white);
      p.fillRect(QRect(7, 11, 2, 2), Qt::white);
      break;
    case 1:
      p.setPen(QPen(colour, 3));
      p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
      break;
    case 2: {
      p.fillRect(QRect(1, 1, 14, 14), colour);
      QPainterPath arrow;
      arrow.moveTo(4, 6);
      arrow.lineTo(12, 6);
      arrow.lineTo(8, 12);
      arrow.closeSubpath();
      p.fillPath(arrow, Qt::white);
      break;
    }
    default: break;
  }
  return pm;
}

QPixmap NotesGlyph(const QString& name, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // A sheet with a folded corner and ruled lines; with notes it turns yellow and carries lines of
  // text.
  const bool exist = name == "NOTASB";
  // At size 24 the margin is 3.6, the sheet 16.8 wide and the cut corner 6.
  const qreal m = size * 0.15, w = size - 2 * m, fold = size * 0.25;
  QPainterPath sheet;
  sheet.moveTo(m, m);
  sheet.lineTo(m + w - fold, m);
  sheet.lineTo(m + w, m + fold);
  sheet.lineTo(m + w, m + w);
  sheet.lineTo(m, m + w);
  sheet.closeSubpath();
  p.fillPath(sheet, exist ? QColor(255, 221, 87) : QColor(245, 245, 245));
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.drawPath(sheet);
  p.setPen(QPen(exist ? QColor(60, 60, 140) : QColor(190, 190, 190), 1));
  for (int i = 1; i <= 3; ++i) {
    // At size 24 the lines fall at 12, 14.4 and 16.8, between the fold at 9.6 and the bottom edge
    // at 20.4.
    const qreal y = m + fold + i * (w - fold) / 4.5;
    p.drawLine(QPointF(m + 3, y), QPointF(m + w - 3, y));
  }
  return pm;
}

}  // namespace quorix

/*
 * Paints the placed memos of one sheet in their stored order, so later memos cover earlier ones.
 * Each memo gets its picture or text first and its frame last, using the fonts and flags shared
 * with the design canvas.
 */
#include "framework/ui/report/report_painter.h"

#include <QImage>
#include <QPainter>

#include "framework/report/report_layout.h"
#include "framework/ui/report/qt_text_measure.h"

namespace quorix {

namespace {

void PaintFrame(QPainter& painter, const ReportFrame& frame, const QRectF& box) {
  if (!frame.left && !frame.top && !frame.right && !frame.bottom) return;
  painter.setPen(QPen(Qt::black, frame.width));
  if (frame.left) painter.drawLine(box.topLeft(), box.bottomLeft());
  if (frame.top) painter.drawLine(box.topLeft(), box.topRight());
  if (frame.right) painter.drawLine(box.topRight(), box.bottomRight());
  if (frame.bottom) painter.drawLine(box.bottomLeft(), box.bottomRight());
}

// Scales to the largest size that fits and centres it: a 200 x 100 image in a 100 x 100 box
// becomes 100 x 50 with 25 free above and below. Empty or undecodable data draws nothing, but the
// caller still paints the frame.
void PaintPicture(QPainter& painter, const PlacedMemo& placed, const QRectF& box) {
  if (placed.picture.empty()) return;
  QImage image;
  if (!image.loadFromData(placed.picture.data(), static_cast<int>(placed.picture.size()))) return;
  const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
  QRectF target(QPointF(0, 0), size);
  target.moveCenter(box.center());
  painter.drawImage(target, image);
}

}  // namespace

void PaintReportPage(QPainter& painter, const LaidOutPage& page) {
  for (const PlacedMemo& placed : page.memos) {
    const ReportMemo& memo = *placed.memo;
    const QRectF box(placed.left, placed.top, placed.width, placed.height);
    if (memo.kind == ReportMemo::Kind::Picture) {
      PaintPicture(painter, placed, box);
    } else if (!placed.text.empty()) {
      // The clip must end with this text, or it would cut the frame and the following memos.
      painter.save();
      painter.setClipRect(box);
      painter.setFont(ReportQFont(memo.font));
      painter.setPen(Qt::black);
      painter.drawText(box.adjusted(kMemoPaddingX, kMemoPaddingY, -kMemoPaddingX, -kMemoPaddingY),
                       ReportTextFlags(memo.horizontalAlignment, memo.verticalAlignment),
                       QString::fromStdString(placed.text));
      painter.restore();
    }
    // Drawn outside the clip because a line centred on the box edge extends half its width beyond
    // it.
    PaintFrame(painter, memo.frame, box);
  }
}

}  // namespace quorix

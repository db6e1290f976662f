/*
 * Draws the report sheet from the designer model and turns mouse gestures into model edits. A
 * press picks the drag mode and the selection, moves only update offset_, and the release writes
 * the result to the model and clears the drag state. Until then MemoBox and BandHeight add offset_
 * to the model's values, so the painting shows the pending result while the model stays unchanged.
 * SelectionChanged goes out on each left press, Edited only after a drag that ended away from its
 * start.
 */
#include "framework/ui/report/report_design_canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include "framework/ui/report/qt_text_measure.h"

namespace quorix {

namespace {
// Indexed by the numeric value of BandKind, so the order here must follow that enum.
const char* const kBandCaptions[] = {"Encabezado de página", "Encabezado", "Datos maestros", "Pie",
                                     "Pie de página"};
const QColor kCaption(0xD8, 0xE4, 0xF0), kSelection(0x1E, 0x5A, 0xC8);
}  // namespace

ReportDesignCanvas::ReportDesignCanvas(ReportDesigner& designer, QWidget* parent)
    : QWidget(parent), designer_(designer) {
  setMouseTracking(false);
  setAutoFillBackground(false);
  Refresh();
}

QSize ReportDesignCanvas::sizeHint() const {
  // The cast drops the fraction and the 1 makes up for it: a sheet 793.7 wide gives 793 + 1 = 794,
  // which also leaves room for the line on the far edge.
  return QSize(static_cast<int>(designer_.SheetWidth()) + 1,
               static_cast<int>(designer_.SheetHeight()) + 1);
}

// Raising the minimum size makes the widget grow when the sheet has outgrown it, which the
// surrounding scroll area relies on because it does not resize the canvas itself.
void ReportDesignCanvas::Refresh() {
  setMinimumSize(sizeHint());
  update();
}

// Memo positions are relative to their band, so the band's top is added to get sheet coordinates.
// Only the selected memo follows the drag. A resize stops at 1 unit: a memo 80 wide dragged 100 to
// the left shows max(1, 80 - 100) = 1.
QRectF ReportDesignCanvas::MemoBox(MemoRef ref) const {
  const ReportMemo& m = designer_.Memo(ref);
  QRectF box(m.left, designer_.BandTop(ref.band) + m.top, m.width, m.height);
  if (designer_.Selection() == ref) {
    if (drag_ == Drag::Move) box.translate(offset_);
    if (drag_ == Drag::Resize)
      box.setSize(
          QSizeF(std::max(1.0, m.width + offset_.x()), std::max(1.0, m.height + offset_.y())));
  }
  return box;
}

// Only the dragged band gets the offset, with a floor of 1: height 50 dragged up by 70 gives
// max(1, -20) = 1.
double ReportDesignCanvas::BandHeight(int band) const {
  const double height = designer_.Page().bands[static_cast<std::size_t>(band)].height;
  return drag_ == Drag::BandHeight && band == draggedBand_ ? std::max(1.0, height + offset_.y())
                                                           : height;
}

void ReportDesignCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const ReportPage& page = designer_.Page();
  const double width = designer_.SheetWidth();
  for (int b = 0; b < static_cast<int>(page.bands.size()); ++b) {
    const ReportBand& band = page.bands[static_cast<std::size_t>(b)];
    // The top comes from the model, so while a band's height is dragged only its dotted line
    // moves, and the bands below follow after the release.
    const double top = designer_.BandTop(b);
    const QRectF caption(0, top - kBandCaptionHeight, width, kBandCaptionHeight);
    // The band's caption is highlighted only when the band itself is the selection; a selected
    // memo is marked by its own box instead.
    p.fillRect(caption, designer_.SelectedBand() == b && !designer_.Selection()
                            ? kSelection.lighter(170)
                            : kCaption);
    p.setPen(Qt::black);
    p.setFont(QFont("Arial", 7));
    p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QString("%1: %2").arg(kBandCaptions[static_cast<int>(band.kind)],
                                     QString::fromStdString(band.name)));
    p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    p.drawLine(QPointF(0, top + BandHeight(b)), QPointF(width, top + BandHeight(b)));
    for (int i = 0; i < static_cast<int>(band.memos.size()); ++i) {
      const MemoRef ref{b, i};
      const ReportMemo& memo = band.memos[static_cast<std::size_t>(i)];
      const QRectF box = MemoBox(ref);
      // The thin grey outline keeps memos without frame lines visible on the sheet; the real frame
      // is drawn over it.
      p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1));
      p.drawRect(box);
      p.setPen(QPen(Qt::black, memo.frame.width));
      if (memo.frame.left) p.drawLine(box.topLeft(), box.bottomLeft());
      if (memo.frame.top) p.drawLine(box.topLeft(), box.topRight());
      if (memo.frame.right) p.drawLine(box.topRight(), box.bottomRight());
      if (memo.frame.bottom) p.drawLine(box.bottomLeft(), box.bottomRight());
      // Save and restore confine the clip to this memo's text; otherwise it would cut off
      // everything painted afterwards.
      p.save();
      p.setClipRect(box);
      p.setFont(ReportQFont(memo.font));
      p.setPen(Qt::black);
      p.drawText(box.adjusted(2, 1, -2, -1),
                 ReportTextFlags(memo.horizontalAlignment, memo.verticalAlignment),
                 QString::fromStdString(memo.text));
      p.restore();
    }
  }
  // Painted after all bands so that no overlapping memo hides the selection or its handle.
  if (const auto sel = designer_.Selection()) {
    const QRectF box = MemoBox(*sel);
    p.setPen(QPen(kSelection, 2));
    p.drawRect(box);
    p.fillRect(QRectF(box.right() - kResizeHandle, box.bottom() - kResizeHandle, kResizeHandle,
                      kResizeHandle),
               kSelection);
  }
}

void ReportDesignCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF at = event->position();
  pressed_ = at;
  offset_ = {};
  drag_ = Drag::None;
  draggedBand_ = -1;
  // The order of the tests matters. The handle is drawn inside the memo's box, so testing MemoAt
  // first would turn a resize into a move; a memo lying over a band edge likewise wins over the
  // edge.
  if (const auto sel = designer_.Selection();
      sel && designer_.OnResizeHandle(*sel, at.x(), at.y())) {
    drag_ = Drag::Resize;
  } else if (const auto memo = designer_.MemoAt(at.x(), at.y())) {
    designer_.Select(memo);
    drag_ = Drag::Move;
  } else if (const auto edge = designer_.BandEdgeAt(at.y())) {
    designer_.SelectBand(edge);
    draggedBand_ = *edge;
    drag_ = Drag::BandHeight;
  } else {
    designer_.SelectBand(designer_.BandAt(at.y()));
  }
  emit SelectionChanged();
  update();
}

void ReportDesignCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (drag_ == Drag::None) return;
  offset_ = event->position() - pressed_;
  update();
}

void ReportDesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing another button during a drag leaves the drag running.
  if (drag_ == Drag::None || event->button() != Qt::LeftButton) return;
  offset_ = event->position() - pressed_;
  // A plain click has a null offset, so it selects without editing the model or emitting Edited.
  const bool moved = !offset_.isNull();
  if (drag_ == Drag::BandHeight) {
    // BandHeight still reads drag_ and offset_ here, so both may be reset only after this call.
    if (moved) designer_.SetBandHeight(draggedBand_, BandHeight(draggedBand_));
  } else if (moved) {
    const MemoRef ref = *designer_.Selection();
    const ReportMemo& m = designer_.Memo(ref);
    if (drag_ == Drag::Move) designer_.MoveMemo(ref, offset_.x(), offset_.y());
    if (drag_ == Drag::Resize)
      designer_.ResizeMemo(ref, m.width + offset_.x(), m.height + offset_.y());
  }
  drag_ = Drag::None;
  draggedBand_ = -1;
  offset_ = {};
  if (moved) emit Edited();
  Refresh();
}

}  // namespace quorix

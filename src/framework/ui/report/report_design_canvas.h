#pragma once
// The design sheet of the report designer: bands under their captions, memos in their boxes,
// the selection with its resize corner. A drag moves or resizes the memo under the mouse, or
// sets the height of the band whose bottom edge it starts on; the edit reaches the model once,
// when the button is released (one undo step).

#include <QPointF>
#include <QWidget>
#include <optional>

#include "framework/report/report_designer.h"

namespace quorix {

class ReportDesignCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit ReportDesignCanvas(ReportDesigner& designer, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  // Call after the model changed outside the canvas.
  void Refresh();

 signals:
  void SelectionChanged();
  void Edited();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  enum class Drag { None, Move, Resize, BandHeight };
  QRectF MemoBox(MemoRef ref) const;  // with the drag in progress applied
  double BandHeight(int band) const;  // with the drag in progress applied

  ReportDesigner& designer_;
  Drag drag_ = Drag::None;
  int draggedBand_ = -1;
  QPointF pressed_, offset_;
};

}  // namespace quorix

#pragma once
// The priority box of the notes window: "Alta", "Media", "Baja", each item drawn as a rectangle
// in the box colour, the priority picture at the item's left and the text at left + 22.

#include <QComboBox>
#include <QStyledItemDelegate>

namespace quorix {

class PriorityItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class NotesPriorityBox : public QComboBox {
  Q_OBJECT
 public:
  explicit NotesPriorityBox(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quorix

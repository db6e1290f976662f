/*
 * Draws the priorities with one routine, PaintItem, so an item looks alike in the open list and in
 * the closed box. The delegate paints the rows of the list, and the box's paintEvent paints the
 * current item. The row number is passed on as the priority, so the order of the items must stay
 * that of PriorityPicture's numbers.
 */
#include "components/notes/ui/notes_priority_box.h"

#include <QPainter>
#include <QStylePainter>

#include "components/notes/ui/notes_pictures.h"

namespace quorix {

namespace {
void PaintItem(QPainter& p, const QRect& r, const QColor& box, const QColor& text, int priority,
               const QString& caption) {
  p.fillRect(r, box);
  const QPixmap picture = PriorityPicture(priority);
  p.drawPixmap(r.left() + 2, r.top() + (r.height() - picture.height()) / 2, picture);
  p.setPen(text);
  p.drawText(QRect(r.left() + 22, r.top(), r.width() - 22, r.height()),
             Qt::AlignLeft | Qt::AlignVCenter, caption);
}
}  // namespace

void PriorityItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  PaintItem(*painter, option.rect,
            option.palette.color(selected ? QPalette::Highlight : QPalette::Base),
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text),
            index.row(), index.data().toString());
}

QSize PriorityItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  // The 22 pixels are what PaintItem keeps before the text; a height of 18 leaves one pixel above
  // and below the picture.
  return {s.width() + 22, std::max(s.height(), 18)};
}

NotesPriorityBox::NotesPriorityBox(QWidget* parent) : QComboBox(parent) {
  addItems({"Alta", "Media", "Baja"});
  // The box does not take ownership of a delegate, so the parent given here deletes it.
  setItemDelegate(new PriorityItemDelegate(this));
  // Filling an empty combo box selects its first item; without this a new box would show "Alta".
  setCurrentIndex(-1);
}

void NotesPriorityBox::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  option.currentIcon = QIcon();
  p.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // With no choice the index is -1 and the field stays blank.
  if (currentIndex() >= 0)
    PaintItem(p, field, palette().color(isEnabled() ? QPalette::Base : QPalette::Button),
              palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text),
              currentIndex(), currentText());
}

}  // namespace quorix

/*
 * Paints the tabs entirely by itself without calling the base class, so the style's own tab shapes
 * do not appear.
 */
#include "components/notes/ui/notes_tab_bar.h"

#include <QPainter>

namespace quorix {

void NotesTabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int i = 0; i < count(); ++i) {
    const QRect r = tabRect(i);
    p.fillRect(r, Background());
    if (i == currentIndex()) {
      p.setPen(QColor(70, 100, 140));
      // A one-pixel outline reaches one pixel past its rectangle, hence the -1.
      p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(r.left() + 6, r.top() + 4, r.width() - 6, r.height() - 4),
               Qt::AlignLeft | Qt::AlignTop, tabText(i));
  }
}

}  // namespace quorix

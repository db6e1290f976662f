/*
 * Moves a window by absolute offsets: the window and cursor positions stored at the start of a
 * drag stay fixed, and moves add the cursor's total travel to the stored window position.
 */
#include "widgets/ui/window_drag.h"

#include <QMouseEvent>
#include <QWidget>

namespace quorix {

void WindowDrag::Start(const QPoint& globalPos) {
  origenVentana_ = window_.pos();
  origenCursor_ = globalPos;
  activo_ = true;
}

bool WindowDrag::HandleMouse(QEvent* event,
                             const std::function<void(const QMouseEvent&)>& onPress) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: onPress(static_cast<const QMouseEvent&>(*event)); return true;
    case QEvent::MouseMove: {
      const auto& me = static_cast<const QMouseEvent&>(*event);
      if (activo_ && (me.buttons() & Qt::LeftButton)) {
        // Window at (100, 50), pressed at (300, 60), cursor now at (310, 75): the window goes to
        // (110, 65).
        window_.move(origenVentana_ + (me.globalPosition().toPoint() - origenCursor_));
      }
      return true;
    }
    case QEvent::MouseButtonRelease: activo_ = false; return true;
    default: return false;
  }
}

}  // namespace quorix

#pragma once
// WindowDrag: moves a borderless window while the left button is held after a press on its
// title pictures.

#include <QPoint>
#include <functional>

class QEvent;
class QMouseEvent;
class QObject;
class QWidget;

namespace quorix {

class WindowDrag {
 public:
  explicit WindowDrag(QWidget& window) : window_(window) {}

  // Starts a drag from the cursor's screen position.
  void Start(const QPoint& globalPos);
  // Handles a mouse event of a title picture: a press goes to `onPress` (which may Start a drag),
  // a move with the left button held moves the window, a release ends the drag. Returns true for
  // the mouse events it handled, false for any other event.
  bool HandleMouse(QEvent* event, const std::function<void(const QMouseEvent&)>& onPress);

 private:
  QWidget& window_;
  bool activo_ = false;
  QPoint origenVentana_, origenCursor_;
};

}  // namespace quorix

#include "widgets/ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace quorix {

void CentreBeforeShowing(QWidget& window) {
  const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect desk = screen->availableGeometry();
  const QRect around = parent && parent->isVisible() ? parent->frameGeometry() : desk;
  QRect place(QPoint(), window.size());
  place.moveCenter(around.center());
  // Whole on the screen when it fits, its top left corner on it when it does not.
  place.moveLeft(std::max(desk.left(), std::min(place.left(), desk.right() + 1 - place.width())));
  place.moveTop(std::max(desk.top(), std::min(place.top(), desk.bottom() + 1 - place.height())));
  window.move(place.topLeft());
}

}  // namespace quorix

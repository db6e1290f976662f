#include "widgets/ui/window_picture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace quorix {

bool SaveWindowPicture(QWidget& window, const QString& path) {
  QScreen* screen = window.screen();
  if (QGuiApplication::platformName() == QLatin1String("offscreen") || !screen)
    return window.grab().save(path);
  const QRect frame = window.frameGeometry().translated(-screen->geometry().topLeft());
  return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path);
}

}  // namespace quorix

#include "widgets/ui/window_picture.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace quorix {
namespace {

bool Save(QWidget& window, const QString& path) {
  window.repaint();
  QScreen* screen = window.screen();
  if (QGuiApplication::platformName() == QLatin1String("offscreen") || !screen)
    return window.grab().save(path);
  const QRect frame = window.frameGeometry().translated(-screen->geometry().topLeft());
  return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path);
}

// Waits for the window's first exposure, then takes the picture on the next turn of the event
// loop, after the window has painted what it shows.
class PictureWhenExposed : public QObject {
 public:
  PictureWhenExposed(QWidget& window, QString path, std::function<void(bool)> then)
      : QObject(&window), window_(window), path_(std::move(path)), then_(std::move(then)) {}

  // A window not shown yet is watched until it is.
  void Start() {
    QWindow* handle = window_.windowHandle();
    if (!handle) return window_.installEventFilter(this);
    if (handle->isExposed()) return Take();
    handle->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Show) {
      window_.removeEventFilter(this);
      Start();
    } else if (watched != &window_ && event->type() == QEvent::Expose &&
               window_.windowHandle()->isExposed()) {
      watched->removeEventFilter(this);
      Take();
    }
    return false;
  }

 private:
  void Take() {
    QTimer::singleShot(0, this, [this] {
      const bool saved = Save(window_, path_);
      auto then = std::move(then_);
      deleteLater();
      then(saved);
    });
  }

  QWidget& window_;
  QString path_;
  std::function<void(bool)> then_;
};

}  // namespace

void SaveWindowPicture(QWidget& window, const QString& path, std::function<void(bool)> then) {
  (new PictureWhenExposed(window, path, std::move(then)))->Start();
}

}  // namespace quorix

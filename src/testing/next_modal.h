#pragma once
// Test support for windows that open modally: `drive` runs on the next modal window as soon as
// its event loop runs, the way a person answers it, and the call that opened it goes on when
// the window closes.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace quorix::testing {

inline void OnNextModal(std::function<void(QWidget*)> drive) {
  QTimer::singleShot(0, [drive] {
    if (QWidget* w = QApplication::activeModalWidget()) return drive(w);
    OnNextModal(drive);
  });
}

}  // namespace quorix::testing

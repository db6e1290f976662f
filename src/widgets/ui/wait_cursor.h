#pragma once
// The wait cursor for the life of a scope: shown when made, restored when it goes, however the
// scope is left.

#include <QApplication>

namespace quorix {

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace quorix

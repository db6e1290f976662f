#pragma once
// The tabs of the notes window, drawn on RGB(203,219,234) with the caption at (left + 6,
// top + 4); the current tab is framed.

#include <QTabBar>
#include <QTabWidget>

namespace quorix {

class NotesTabBar : public QTabBar {
  Q_OBJECT
 public:
  static QColor Background() { return QColor(203, 219, 234); }
  using QTabBar::QTabBar;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The page view: a tab widget with those tabs.
class NotesPages : public QTabWidget {
  Q_OBJECT
 public:
  explicit NotesPages(QWidget* parent = nullptr) : QTabWidget(parent) {
    setTabBar(new NotesTabBar(this));
  }
};

}  // namespace quorix

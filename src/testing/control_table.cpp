/*
 * Checks a window against a table of rows, one for each control. The controls are first listed
 * under text ids; the table run then demands a row for each control and a control for each row
 * that brings no use of its own, and runs the rows in table order. Each use happens under a watch
 * that polls from the event loop, so it can answer and close a modal window while the call that
 * opened it is still blocked. What opened is then compared with the row.
 */
#include "testing/control_table.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>
#include <set>

namespace quorix::testing {
namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

void ListMenu(QMenu* menu, const std::string& path, WindowControls& out) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    // A submenu adds only its entries, not itself; an entry "Copy" of submenu "Edit" under
    // "menu:Main" becomes "menu:Main/Edit/Copy".
    const std::string id = path + "/" + Utf8(a->text());
    if (a->menu())
      ListMenu(a->menu(), id, out);
    else
      out.items.push_back({id, a, menu});
  }
}

// A control can be used when it and the menus it is chosen from are shown and enabled.
bool Usable(const QAction* action) {
  if (!action->isVisible() || !action->isEnabled()) return false;
  // Climbs from menu to menu until one whose own action is attached nowhere, as with a popup shown
  // on its own.
  for (QObject* o : action->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(o))
      if (QAction* up = menu->menuAction(); up && !up->associatedObjects().isEmpty())
        return Usable(up);
  return true;
}

// The window a person would see open during a use: a modal window or a popup (other than the
// menu chosen from, and other than the windows shown before, the modal window itself among
// them), or a new top-level window.
class OpenedWatch {
 public:
  OpenedWatch(const ControlRow& row, const QWidget* chosenFrom)
      : row_(row), chosenFrom_(chosenFrom), live_(std::make_shared<bool>(true)) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) before_.insert(w);
    Poll();
  }
  ~OpenedWatch() { *live_ = false; }
  // After the use: a window left open (not modal) counts too, and is closed.
  void Finish() {
    *live_ = false;
    if (!opened_)
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before_.count(w) && !qobject_cast<QMenu*>(w) && w != chosenFrom_)
          return Answer(w);
  }
  bool Opened() const { return opened_; }
  // What opened is the window the row names.
  bool Matched() const { return matched_; }
  const QString& What() const { return what_; }

 private:
  void Poll() {
    // Keeps its own share of the flag and tests it before touching this, as the timer may fire
    // after the watch is gone. A zero timer also runs inside a dialog's own event loop. Polling
    // ends with the first window answered.
    QTimer::singleShot(0, [this, live = live_] {
      if (!*live) return;
      QWidget* w = QApplication::activePopupWidget();
      if (w == chosenFrom_) w = nullptr;
      if (!w) w = QApplication::activeModalWidget();
      if (w && !opened_ && !before_.count(w)) return Answer(w);  // not the window itself
      Poll();
    });
  }
  void Answer(QWidget* w) {
    opened_ = true;
    QString className = QString::fromLatin1(w->metaObject()->className());
    // "quorix::Panel" gives "Panel"; without a colon lastIndexOf returns -1 and the whole name
    // stays.
    className = className.mid(className.lastIndexOf(':') + 1);  // without its namespace
    what_ = "\"" + w->windowTitle() + "\" (" + className + ")";
    matched_ = !row_.opens.isEmpty() && (w->windowTitle() == row_.opens ||
                                         className == row_.opens || w->objectName() == row_.opens);
    // The row's answer may close and delete the window, so afterwards it is reached only through
    // this guarded pointer.
    const QPointer<QWidget> shown(w);
    if (matched_ && row_.answer) row_.answer(w);
    if (shown && shown->isVisible()) {
      if (auto* dialog = qobject_cast<QDialog*>(shown.data()))
        dialog->reject();
      else
        shown->close();
    }
  }

  const ControlRow& row_;
  const QWidget* chosenFrom_;
  std::shared_ptr<bool> live_;
  std::set<QWidget*> before_;
  bool opened_ = false;
  bool matched_ = false;
  QString what_;
};

void RunRow(const ControlRow& row, QWidget* button, const WindowControls::Item* item) {
  SCOPED_TRACE(row.control);
  if (row.prepare) row.prepare();
  // A fatal assertion only leaves the function it is in, so a failure inside prepare has to be
  // looked up here.
  if (::testing::Test::HasFatalFailure()) return;
  // A row with its own use counts as usable whatever the control's state.
  const bool usable = row.use  ? true
                      : button ? button->isVisible() && button->isEnabled()
                      : item   ? Usable(item->action)
                               : false;
  if (!row.inert.empty() && !usable) return;  // hidden or disabled here, as its row says
  if (row.inert.empty() && !usable) {
    ADD_FAILURE() << row.control << " cannot be used in this window (hidden or disabled)";
    return;
  }
  QWidget* chosenFrom = item ? item->menu : nullptr;
  OpenedWatch watch(row, chosenFrom);
  if (row.use)
    row.use();
  else if (button)
    QTest::mouseClick(button, Qt::LeftButton);
  else
    ChooseFromMenu(item->menu, item->action);
  // Lets windows queued by the use appear, and the watch poll, before the result is read.
  QApplication::processEvents();
  watch.Finish();
  if (!row.inert.empty()) {
    EXPECT_FALSE(watch.Opened()) << row.control << " was to do nothing but opened "
                                 << Utf8(watch.What());
    return;
  }
  if (row.opens.isEmpty())
    EXPECT_FALSE(watch.Opened()) << "opened " << Utf8(watch.What());
  else
    EXPECT_TRUE(watch.Matched()) << "was to open " << Utf8(row.opens) << ", opened "
                                 << (watch.Opened() ? Utf8(watch.What()) : "nothing");
  if (row.check) row.check();
}

}  // namespace

WindowControls ListControls(const std::vector<QWidget*>& toolBars, QMenuBar* menuBar,
                            const std::vector<QMenu*>& popups,
                            const std::vector<const char*>& buttonClasses) {
  WindowControls out;
  for (QWidget* bar : toolBars)
    for (QWidget* w : bar->findChildren<QWidget*>()) {
      bool button = false;
      for (const char* c : buttonClasses) button = button || w->inherits(c);
      // A button without an object name has no id to match a row with and is left out.
      if (button && !w->objectName().isEmpty())
        out.buttons.push_back({"button:" + Utf8(w->objectName()), w});
    }
  if (menuBar)
    for (QAction* top : menuBar->actions()) {
      if (top->menu())
        ListMenu(top->menu(), "menu:" + Utf8(top->menu()->title()), out);
      else if (!top->isSeparator())
        out.items.push_back(
            {"menu:" + Utf8(top->objectName().isEmpty() ? top->text() : top->objectName()), top,
             nullptr});
    }
  for (QMenu* popup : popups) ListMenu(popup, "menu:" + Utf8(popup->objectName()), out);
  return out;
}

void RunControlTable(const WindowControls& controls, const std::vector<ControlRow>& rows) {
  std::map<std::string, const ControlRow*> byControl;
  for (const ControlRow& row : rows) {
    EXPECT_TRUE(byControl.emplace(row.control, &row).second) << "two rows for " << row.control;
    EXPECT_TRUE(row.inert.empty() || !row.check) << row.control << ": inert rows check nothing";
  }
  std::map<std::string, QWidget*> buttons;
  std::map<std::string, const WindowControls::Item*> items;
  for (const auto& b : controls.buttons) buttons[b.id] = b.button;
  // Points into the caller's list, which stays unchanged during the run.
  for (const auto& i : controls.items) items[i.id] = &i;
  for (const auto& [id, button] : buttons) EXPECT_TRUE(byControl.count(id)) << "no row for " << id;
  for (const auto& [id, item] : items) EXPECT_TRUE(byControl.count(id)) << "no row for " << id;
  for (const ControlRow& row : rows) {
    const auto b = buttons.find(row.control);
    const auto i = items.find(row.control);
    if (b == buttons.end() && i == items.end() && !row.use) {
      ADD_FAILURE() << "the window has no control " << row.control;
      continue;
    }
    // A row's own use takes the place of the menu choice, so no menu is passed to be opened or
    // ignored.
    RunRow(row, b != buttons.end() ? b->second : nullptr,
           i != items.end() && !row.use ? i->second : nullptr);
    // A fatal failure ends the table, leaving the remaining rows unrun.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

void ChooseFromMenu(QMenu* menu, QAction* action) {
  if (!menu) return action->trigger();  // an item of the menu bar itself
  // The menu is really shown, because the click is aimed at the entry's place on it.
  menu->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  const QPoint at = menu->actionGeometry(action).center();
  QTest::mouseMove(menu, at);
  QTest::mouseClick(menu, Qt::LeftButton, {}, at);
  // A menu left open would still be the active popup during the next row.
  if (menu->isVisible()) menu->hide();
}

}  // namespace quorix::testing

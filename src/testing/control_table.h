#pragma once
// The table of a window's controls, used the way a person uses them. The window's own controls
// (every button of its tool bars, every item of its menus) are listed from the window; each needs
// a row of the table, and a row names either the effect the control must have or why it does
// nothing in this window. A control added later without a row fails the table.

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace quorix::testing {

// One row: the control, how it is used, what answers the window it opens, what it must leave.
struct ControlRow {
  // "button:<object name>", "menu:<menu>/<item>" (captions with their ampersands, submenus
  // joined by '/', the menu bar's menus by their titles, a popup menu by its object name) or,
  // for a control the window does not list (a key, a label), any name with `use` set.
  std::string control;
  // Does nothing in this window: the reason. The control is still used when it can be, and
  // must open nothing.
  std::string inert;
  // Runs before the use (the state the check compares with).
  std::function<void()> prepare;
  // How the control is used when it is not a listed button (clicked) or menu item (chosen with
  // the mouse from its menu): a key, a click on a label.
  std::function<void()> use;
  // The window the use opens (modal window or popup menu): its title, class name (without its
  // namespace) or object name; empty when it opens none. `answer` drives it as a person does;
  // whatever it leaves open is then closed as its close button does.
  QString opens;
  std::function<void(QWidget*)> answer;
  // The visible effect and the database state after the use.
  std::function<void()> check;
};

// The controls a window offers a person: the buttons under `toolBars` (by object name; a button
// is a widget of one of `buttonClasses`) and every item of `menuBar` and `popups` (by path),
// separators left out.
struct WindowControls {
  struct Button {
    std::string id;
    QWidget* button;
  };
  struct Item {
    std::string id;
    QAction* action;
    QMenu* menu;  // the menu the item is chosen from
  };
  std::vector<Button> buttons;
  std::vector<Item> items;
};
WindowControls ListControls(const std::vector<QWidget*>& toolBars, QMenuBar* menuBar,
                            const std::vector<QMenu*>& popups,
                            const std::vector<const char*>& buttonClasses = {"QAbstractButton"});

// Fails for every listed control without a row and every row of a control not listed, then
// runs the rows in their order.
void RunControlTable(const WindowControls& controls, const std::vector<ControlRow>& rows);

// Chooses `action` from `menu` with the mouse, as a person does once the menu is open.
void ChooseFromMenu(QMenu* menu, QAction* action);

}  // namespace quorix::testing

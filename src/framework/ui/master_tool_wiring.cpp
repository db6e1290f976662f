/*
 * Wraps actions in the application's guard and connects them with the receiver as context, so Qt
 * drops the connection when the receiver is destroyed.
 */
#include "framework/ui/master_tool_wiring.h"

#include <QAbstractButton>
#include <QAction>

#include "session/application.h"

namespace quorix {

void WireControl(TfrmFormaMaestro& form, const char* name, QObject* receiver,
                 std::function<void()> action) {
  // The action is moved into one closure, which the connection then copies.
  const auto run = [action = std::move(action)] { Application().Guarded(action); };
  // Menu items are searched first: when an action and a button share the name, only the action is
  // wired.
  if (auto* item = form.findChild<QAction*>(QString::fromLatin1(name)))
    QObject::connect(item, &QAction::triggered, receiver, run);
  else if (auto* button = form.findChild<QAbstractButton*>(QString::fromLatin1(name)))
    QObject::connect(button, &QAbstractButton::clicked, receiver, run);
}

void WireToolRows(TfrmFormaMaestro& form, TfrmFormaMaestro::ToolList list, QObject* receiver,
                  std::function<void(const std::string& caption)> open) {
  QObject::connect(&form, &TfrmFormaMaestro::ToolRowChosen, receiver,
                   [list, open = std::move(open)](TfrmFormaMaestro::ToolList chosen,
                                                  const std::string& caption) {
                     // The signal covers all the lists, so rows of the others are dropped here.
                     if (chosen == list) Application().Guarded([&] { open(caption); });
                   });
}

}  // namespace quorix

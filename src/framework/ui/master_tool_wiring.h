#pragma once
// The wiring of a master form's tools: a control of the form found by its object name (a menu
// item or a button) or the rows of one of the tools menu's lists, connected to an action that
// runs guarded (what it throws goes to the application's handler). A control the form lacks is
// skipped.

#include <functional>
#include <string>

#include "framework/ui/frm_forma_maestro.h"

class QObject;

namespace quorix {

// The form's QAction (triggered) or button (clicked) named `name`; the connection lives as long
// as `receiver`.
void WireControl(TfrmFormaMaestro& form, const char* name, QObject* receiver,
                 std::function<void()> action);

// Every row chosen in the list `list` of the tools menu, with its caption.
void WireToolRows(TfrmFormaMaestro& form, TfrmFormaMaestro::ToolList list, QObject* receiver,
                  std::function<void(const std::string& caption)> open);

}  // namespace quorix

#pragma once
// IPanelWindow: what the session module needs of the panel window (TFrmZelmi): its company box
// (codes parallel to the displayed names), the modal show, its close and its window handle.
// PanelWindowFactory makes the window; the plug-in installs the real panel's factory.

#include <cstdint>
#include <functional>
#include <memory>

#include "session/company_box.h"

namespace quorix {

class TApplication;
class TDtmZelmiSession;

class IPanelWindow : public ICompanyBox {
 public:
  // Shows the window modally; returns when the user closes it.
  virtual void ShowModal() = 0;
  // Closes the window (its close handling runs) and hides it.
  virtual void Close() = 0;
  // The native window id, 0 when the window has none (headless).
  virtual uintptr_t WindowHandle() const = 0;
};

// Makes the panel window of a session, owned by the caller.
using PanelWindowFactory =
    std::function<std::unique_ptr<IPanelWindow>(TApplication& app, TDtmZelmiSession& session)>;

}  // namespace quorix

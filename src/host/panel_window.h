#pragma once
// IPanelWindow: what the session start needs of the panel window (TFrmZelmi): its company box
// (codes parallel to the displayed names), the modal show, its close and its window handle.
// PanelWindowFactory makes the window; the plug-in installs the real panel's factory.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorix {

class TApplication;
class TDtmZelmi;

class IPanelWindow {
 public:
  virtual ~IPanelWindow() = default;
  // Clears the company box and fills it: codes into its code list, names as its items.
  virtual void SetCompanies(const std::vector<std::string>& codes,
                            const std::vector<std::string>& names) = 0;
  virtual std::vector<std::string> CompanyCodes() const = 0;
  // Selects the entry of the company box (-1 = none).
  virtual void SelectCompany(int index) = 0;
  virtual int SelectedCompany() const = 0;
  // Shows the window modally; returns when the user closes it.
  virtual void ShowModal() = 0;
  // Closes the window (its close handling runs) and hides it.
  virtual void Close() = 0;
  // The native window id, 0 when the window has none (headless).
  virtual uintptr_t WindowHandle() const = 0;
};

// Makes the panel window of a session, owned by the caller.
using PanelWindowFactory =
    std::function<std::unique_ptr<IPanelWindow>(TApplication& app, TDtmZelmi& session)>;

}  // namespace quorix

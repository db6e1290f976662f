#pragma once
// The panel window of the session: TFrmZelmi over the session module, seen by the session start
// through IPanelWindow.

#include <memory>

#include "framework/ui/window_language.h"
#include "host/panel_window.h"
#include "panel/logic/dtm_zelmi_source.h"
#include "platform/posix_shell.h"

namespace quorix {
class TFrmZelmi;
class TDtmZelmiSession;
}  // namespace quorix

namespace quorix::plugin {

class FrmZelmiWindow : public IPanelWindow {
 public:
  FrmZelmiWindow(TApplication& app, TDtmZelmiSession& session);
  ~FrmZelmiWindow() override;

  void SetCompanies(const std::vector<std::string>& codes,
                    const std::vector<std::string>& names) override;
  std::vector<std::string> CompanyCodes() const override;
  void SelectCompany(int index) override;
  int SelectedCompany() const override;
  void ShowModal() override;
  void Close() override;
  uintptr_t WindowHandle() const override;

 private:
  TDtmZelmiSession& session_;
  DtmZelmiPanelSource source_;
  PosixShell shell_;         // starts the web graph program or opens its address
  WindowLanguage language_;  // the user's language, for the texts the panel sets while it runs
  std::unique_ptr<TFrmZelmi> form_;
};

// The factory of the session's panel window.
std::unique_ptr<IPanelWindow> MakeFrmZelmi(TApplication& app, TDtmZelmiSession& session);

}  // namespace quorix::plugin

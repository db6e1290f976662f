#pragma once
// The panel window the plug-in shows until the real panel is installed: a dialog with the
// company box and nothing else.

#include <QComboBox>
#include <QDialog>
#include <memory>

#include "host/panel_window.h"

namespace quorix::plugin {

class PlaceholderPanel : public IPanelWindow {
 public:
  PlaceholderPanel();
  ~PlaceholderPanel() override;

  void SetCompanies(const std::vector<std::string>& codes,
                    const std::vector<std::string>& names) override;
  std::vector<std::string> CompanyCodes() const override { return codes_; }
  void SelectCompany(int index) override;
  int SelectedCompany() const override;
  void ShowModal() override;
  void Close() override;
  uintptr_t WindowHandle() const override;

 private:
  std::unique_ptr<QDialog> dialog_;
  QComboBox* companies_;  // owned by dialog_
  std::vector<std::string> codes_;
};

}  // namespace quorix::plugin

#pragma once
// QtPrompt: the prompt of the desktop: message boxes of Qt Widgets over the active window, and a
// small modal option chooser. Unattended runs write the message to stderr and take the default.

#include "platform/prompt.h"

namespace quorix {

class QtPrompt : public IPrompt {
 public:
  void ShowError(const std::string& text, const std::string& caption) override;
  void ShowWarning(const std::string& text, const std::string& caption) override;
  void ShowInfo(const std::string& text, const std::string& caption) override;
  bool AskYesNo(const std::string& text, const std::string& caption) override;
  PromptAnswer AskYesNoCancel(const std::string& text, const std::string& caption) override;
  bool AskOkCancel(const std::string& text, const std::string& caption) override;
  // The dialog "dlgInputSelect" (widgets/ui/dlg_input_select.h) over the active window.
  int ChooseOption(const std::string& caption, const std::vector<std::string>& options,
                   int defaultIndex, const std::string& groupCaption = {}) override;
};

}  // namespace quorix

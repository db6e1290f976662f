#pragma once
// QtPrompt: the prompt of the desktop: message boxes of Qt Widgets, over the active window.

#include "platform/prompt.h"

namespace quorix {

class QtPrompt : public IPrompt {
 public:
  void ShowError(const std::string& text, const std::string& caption) override;
  void ShowInfo(const std::string& text, const std::string& caption) override;
  bool AskYesNo(const std::string& text, const std::string& caption) override;
  bool AskOkCancel(const std::string& text, const std::string& caption) override;
};

}  // namespace quorix

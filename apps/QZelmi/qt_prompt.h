#pragma once
// The plug-in's prompt: message boxes of Qt Widgets, over the active window.

#include "platform/prompt.h"

namespace quorix::plugin {

class QtPrompt : public IPrompt {
 public:
  void ShowError(const std::string& text, const std::string& caption) override;
  void ShowInfo(const std::string& text, const std::string& caption) override;
  bool AskYesNo(const std::string& text, const std::string& caption) override;
  bool AskOkCancel(const std::string& text, const std::string& caption) override;
};

}  // namespace quorix::plugin

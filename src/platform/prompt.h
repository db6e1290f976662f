#pragma once
// Where the system talks to a person: message boxes and questions. The desktop implementation
// shows dialogs; tests use ScriptedPrompt.

#include <string>

namespace quorix {

class IPrompt {
 public:
  virtual ~IPrompt() = default;
  // A message with the error icon and an OK button.
  virtual void ShowError(const std::string& text, const std::string& caption) = 0;
  // A message with the information icon and an OK button.
  virtual void ShowInfo(const std::string& text, const std::string& caption) = 0;
  // A question with Yes and No buttons; true for Yes.
  virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
  // A question with OK and Cancel buttons; true for OK.
  virtual bool AskOkCancel(const std::string& text, const std::string& caption) = 0;
};

}  // namespace quorix

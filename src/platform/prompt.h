#pragma once
// IPrompt: where the system talks to a person: message boxes, questions and the option chooser.
// The desktop implementation (widgets/ui/qt_prompt.h) shows Qt dialogs; tests use
// ScriptedPrompt (platform/scripted_prompt.h), which records every message and answers from a
// queue.

#include <string>
#include <vector>

namespace quorix {

// The answer to a question with Yes, No and Cancel buttons.
enum class PromptAnswer { Yes, No, Cancel };

class IPrompt {
 public:
  virtual ~IPrompt() = default;
  // A message with the error icon and an OK button.
  virtual void ShowError(const std::string& text, const std::string& caption) = 0;
  // A message with the warning icon and an OK button.
  virtual void ShowWarning(const std::string& text, const std::string& caption) = 0;
  // A message with the information icon and an OK button.
  virtual void ShowInfo(const std::string& text, const std::string& caption) = 0;
  // A question with Yes and No buttons; true for Yes.
  virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
  // A question with Yes, No and Cancel buttons; closing the box is Cancel.
  virtual PromptAnswer AskYesNoCancel(const std::string& text, const std::string& caption) = 0;
  // A question with OK and Cancel buttons; true for OK.
  virtual bool AskOkCancel(const std::string& text, const std::string& caption) = 0;
  // The option chooser: a modal list of `options` of which one may be chosen, with the entry
  // `defaultIndex` chosen at first (none when it is out of range), framed by `groupCaption`
  // ("Seleccione una opción" when blank). Returns the index of the chosen option, or -1 when the
  // user cancels.
  virtual int ChooseOption(const std::string& caption, const std::vector<std::string>& options,
                           int defaultIndex, const std::string& groupCaption = {}) = 0;
};

}  // namespace quorix

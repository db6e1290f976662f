/*
 * Shows messages and questions as modal message boxes and maps the button pressed to the caller's
 * answer type. All the message boxes go through Show, which in an unattended run prints the text
 * and returns the default button, so the default each method passes is also its unattended answer.
 * ChooseOption uses its own dialog and therefore makes its own unattended check.
 */
#include "widgets/ui/qt_prompt.h"

#include <QApplication>
#include <QMessageBox>

#include "widgets/ui/dlg_input_select.h"
#include "widgets/ui/unattended.h"

namespace quorix {
namespace {

// Texts of the system break lines with a carriage return; the box shows them as lines.
QString Text(const std::string& text) {
  QString s = QString::fromStdString(text);
  // Pairs must be replaced before single carriage returns; the other way round, "a\r\nb" would
  // become "a\n\nb" and show an empty line.
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  return s;
}

int Show(QMessageBox::Icon icon, const std::string& text, const std::string& caption,
         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
  if (Unattended()) {
    ReportUnattended(caption, text);
    return defaultButton;
  }
  QMessageBox box(icon, QString::fromStdString(caption), Text(text), buttons,
                  QApplication::activeWindow());
  box.setObjectName("QuorixPrompt");
  box.setDefaultButton(defaultButton);
  // Escape and closing the window then count as Cancel.
  if (buttons.testFlag(QMessageBox::Cancel)) box.setEscapeButton(QMessageBox::Cancel);
  return box.exec();
}

}  // namespace

void QtPrompt::ShowError(const std::string& text, const std::string& caption) {
  Show(QMessageBox::Critical, text, caption, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompt::ShowWarning(const std::string& text, const std::string& caption) {
  Show(QMessageBox::Warning, text, caption, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompt::ShowInfo(const std::string& text, const std::string& caption) {
  Show(QMessageBox::Information, text, caption, QMessageBox::Ok, QMessageBox::Ok);
}

// Yes is the default button, so an unattended run answers true.
bool QtPrompt::AskYesNo(const std::string& text, const std::string& caption) {
  return Show(QMessageBox::Question, text, caption, QMessageBox::Yes | QMessageBox::No,
              QMessageBox::Yes) == QMessageBox::Yes;
}

PromptAnswer QtPrompt::AskYesNoCancel(const std::string& text, const std::string& caption) {
  switch (Show(QMessageBox::Question, text, caption,
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    // Any result other than Yes or No is taken as Cancel.
    default: return PromptAnswer::Cancel;
  }
}

bool QtPrompt::AskOkCancel(const std::string& text, const std::string& caption) {
  return Show(QMessageBox::Question, text, caption, QMessageBox::Ok | QMessageBox::Cancel,
              QMessageBox::Ok) == QMessageBox::Ok;
}

int QtPrompt::ChooseOption(const std::string& caption, const std::vector<std::string>& options,
                           int defaultIndex, const std::string& groupCaption) {
  // The sign is tested before the cast, because -1 as a size_t would be a huge number. With two
  // options, 0 and 1 are valid, and 2 or -1 makes an unattended run return -1.
  const bool valid = defaultIndex >= 0 && static_cast<size_t>(defaultIndex) < options.size();
  if (Unattended()) {
    ReportUnattended(caption, valid ? options[static_cast<size_t>(defaultIndex)] : "");
    return valid ? defaultIndex : -1;
  }
  return InputOptionSelect(QApplication::activeWindow(), caption, options, defaultIndex,
                           groupCaption);
}

}  // namespace quorix

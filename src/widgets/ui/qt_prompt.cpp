#include "widgets/ui/qt_prompt.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QMessageBox>

namespace quorix {
namespace {

// Texts of the system break lines with a carriage return; the box shows them as lines.
QString Text(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  return s;
}

int Show(QMessageBox::Icon icon, const std::string& text, const std::string& caption,
         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
  // An unattended run (no one to click) writes the message to stderr and takes the default.
  if (const char* unattended = std::getenv("QUORIX_UNATTENDED"); unattended && *unattended) {
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ",
                 Text(text).toStdString().c_str());
    return defaultButton;
  }
  QMessageBox box(icon, QString::fromStdString(caption), Text(text), buttons,
                  QApplication::activeWindow());
  box.setObjectName("QuorixPrompt");
  box.setDefaultButton(defaultButton);
  return box.exec();
}

}  // namespace

void QtPrompt::ShowError(const std::string& text, const std::string& caption) {
  Show(QMessageBox::Critical, text, caption, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompt::ShowInfo(const std::string& text, const std::string& caption) {
  Show(QMessageBox::Information, text, caption, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPrompt::AskYesNo(const std::string& text, const std::string& caption) {
  return Show(QMessageBox::Question, text, caption, QMessageBox::Yes | QMessageBox::No,
              QMessageBox::Yes) == QMessageBox::Yes;
}

bool QtPrompt::AskOkCancel(const std::string& text, const std::string& caption) {
  return Show(QMessageBox::Question, text, caption, QMessageBox::Ok | QMessageBox::Cancel,
              QMessageBox::Ok) == QMessageBox::Ok;
}

}  // namespace quorix

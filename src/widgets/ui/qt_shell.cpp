#include "widgets/ui/qt_shell.h"

#include <QApplication>
#include <QCoreApplication>

#include "widgets/ui/qt_language.h"

namespace quorix {
namespace {

// QApplication keeps referring to argc and argv for its whole life, so these have static storage.
int gArgc = 1;
char gProgram[] = "QZelmi";
char* gArgv[] = {gProgram, nullptr};

}  // namespace

QtShell::QtShell() = default;
QtShell::~QtShell() = default;

void QtShell::EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  own_ = std::make_unique<QApplication>(gArgc, gArgv);
  // Qt's own texts are Spanish until a session's user has another language.
  UseQtLanguage("es");
}

void QtShell::ReleaseApplication() { own_.reset(); }

void QtShell::PostQuit() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::quit();
}

}  // namespace quorix

// The desktop's dialogs behind the scriptable seams, driven on the offscreen platform: the option
// chooser, the yes/no/cancel box, the progress window and the colour values.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "widgets/ui/qt_color_dialog.h"
#include "widgets/ui/qt_progress.h"
#include "widgets/ui/qt_prompt.h"

namespace quorix {
namespace {

// Runs `act` on the modal window as soon as it is shown.
void WhenModal(std::function<void(QWidget*)> act) {
  // The timer has no parent and frees itself through deleteLater once a modal window has turned
  // up. Callers arm it before the blocking call under test, because it fires from the event loop
  // which that dialog runs.
  auto* timer = new QTimer;
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      // Stopped before `act` runs, since `act` may let events through and a timer still running
      // would then call it again.
      timer->stop();
      timer->deleteLater();
      act(modal);
    }
  });
  timer->start();
}

// Compares the whole label, and gives null when no button carries it.
QPushButton* ButtonTitled(QWidget* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

TEST(QtPrompt, OptionChooserShowsTheOptionsWithTheDefaultChosenAndReturnsTheChoice) {
  QtPrompt prompt;
  std::vector<std::string> seen;
  bool defaultChecked = false;
  WhenModal([&](QWidget* modal) {
    ASSERT_EQ(modal->objectName(), "dlgInputSelect");
    EXPECT_EQ(modal->windowTitle(), "Exportar a Excel");
    const auto radios = modal->findChildren<QRadioButton*>();
    for (QRadioButton* r : radios) seen.push_back(r->text().toStdString());
    // Read before the third option is chosen: radio buttons of one group exclude each other, so
    // choosing it first would clear the default being checked.
    defaultChecked = radios.size() == 3 && radios[0]->isChecked();
    radios[2]->setChecked(true);
    ButtonTitled(modal, "Aceptar")->click();
  });
  EXPECT_EQ(
      prompt.ChooseOption("Exportar a Excel", {"Exportación estándar", "Contratos", "Cargos"}, 0),
      2);
  EXPECT_EQ(seen, (std::vector<std::string>{"Exportación estándar", "Contratos", "Cargos"}));
  EXPECT_TRUE(defaultChecked);
}

TEST(QtPrompt, OptionChooserWithADefaultBeyondTheOptionsChoosesNoneAndCancelGivesMinusOne) {
  QtPrompt prompt;
  // Starts true so that the test fails if the dialog never appears and the lambda is not run.
  bool anyChecked = true;
  WhenModal([&](QWidget* modal) {
    anyChecked = false;
    for (QRadioButton* r : modal->findChildren<QRadioButton*>()) anyChecked |= r->isChecked();
    ButtonTitled(modal, "Cancelar")->click();
  });
  EXPECT_EQ(prompt.ChooseOption("Opciones", {"a", "b"}, 5), -1);
  EXPECT_FALSE(anyChecked);
}

TEST(QtPrompt, YesNoCancelBoxGivesEachAnswer) {
  QtPrompt prompt;
  const struct {
    QMessageBox::StandardButton button;
    PromptAnswer answer;
  } cases[] = {{QMessageBox::Yes, PromptAnswer::Yes},
               {QMessageBox::No, PromptAnswer::No},
               {QMessageBox::Cancel, PromptAnswer::Cancel}};
  for (const auto& c : cases) {
    // The helper serves one dialog, so it is armed again for each answer. The carriage return
    // passed in below has to reach the box as a line feed.
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), "Guardar\ncambios?");
      box->button(c.button)->click();
    });
    EXPECT_EQ(prompt.AskYesNoCancel("Guardar\rcambios?", "Quorix"), c.answer);
  }
}

TEST(QtPrompt, UnattendedRunsTakeTheDefaultWithoutShowingAnything) {
  ::setenv("QUORIX_UNATTENDED", "1", 1);
  // Built after the variable is set, which is cleared again at the end so that later tests in this
  // process still get their dialogs.
  QtPrompt prompt;
  EXPECT_EQ(prompt.AskYesNoCancel("?", ""), PromptAnswer::Yes);
  EXPECT_EQ(prompt.ChooseOption("Opciones", {"a", "b"}, 1), 1);
  EXPECT_EQ(prompt.ChooseOption("Opciones", {"a", "b"}, -1), -1);
  ::unsetenv("QUORIX_UNATTENDED");
}

TEST(QtProgress, StepAnswersStopOnceTheUserCancels) {
  QtProgress progress;
  progress.Begin("Combinación con Word", "Generando Registros...", 5);
  EXPECT_TRUE(progress.Step(1));
  QDialog* dialog = nullptr;
  // Begin returns while the window stays open, so the test looks it up by object name among the
  // top-level windows instead of using WhenModal.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "QuorixProgress") dialog = qobject_cast<QDialog*>(w);
  }
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Combinación con Word");
  ButtonTitled(dialog, "Cancelar")->click();
  EXPECT_FALSE(progress.Step(2));
  progress.End();
  progress.End();  // a second close does nothing
}

TEST(QtColorDialog, ColourValuesKeepRedInTheLowByte) {
  EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
  // 16744448 is 0xFF8000: blue 0xFF in the high byte, green 0x80, red 0x00 in the low byte.
  EXPECT_EQ(ToQColor(16744448), QColor(0x00, 0x80, 0xFF));
  for (TColor c : {0, 16514043, 16744448, 0xFFFFFF}) EXPECT_EQ(FromQColor(ToQColor(c)), c);
}

}  // namespace
}  // namespace quorix

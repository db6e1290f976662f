// Qt's own texts in the session's language: the buttons of the message boxes the prompt shows and
// of Qt's dialogs, painted in Spanish, and in English for a session in English.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "widgets/ui/qt_language.h"
#include "widgets/ui/qt_prompt.h"

namespace quorix {
namespace {

// The texts of the buttons of the modal window the prompt opens, read once it is up; the window
// is answered with its escape button.
QStringList ButtonsOfTheQuestion() {
  QStringList texts;
  QTimer::singleShot(0, [&texts] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    for (QAbstractButton* b : box->buttons()) {
      // A button whose text is painted has dark pixels on its face.
      const QImage face = b->grab().toImage();
      bool dark = false;
      for (int y = 0; y < face.height() && !dark; ++y)
        for (int x = 0; x < face.width() && !dark; ++x) dark = qGray(face.pixel(x, y)) < 96;
      if (dark) texts << b->text().remove('&');
    }
    box->reject();
  });
  QtPrompt().AskYesNoCancel("¿Guardar los cambios?", "Variables de Gestión");
  texts.sort();
  return texts;
}

QStringList ButtonsOf(const QDialogButtonBox& box) {
  QStringList texts;
  for (QAbstractButton* b : box.buttons()) texts << b->text().remove('&');
  texts.sort();
  return texts;
}

TEST(QtLanguage, QtsOwnTextsAreSpanishInASpanishSessionAndEnglishInAnEnglishOne) {
  ASSERT_TRUE(UseQtLanguage("es"));
  EXPECT_EQ(ButtonsOfTheQuestion(), (QStringList{"Cancelar", "No", "Sí"}));
  const QDialogButtonBox spanish(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(ButtonsOf(spanish), (QStringList{"Aceptar", "Cancelar"}));
  QColorDialog colors;
  EXPECT_EQ(colors.windowTitle(), "Selecciona color");

  ASSERT_TRUE(UseQtLanguage("en"));
  EXPECT_EQ(ButtonsOfTheQuestion(), (QStringList{"Cancel", "No", "Yes"}));
  const QDialogButtonBox english(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(ButtonsOf(english), (QStringList{"Cancel", "OK"}));

  // A language Qt has no catalogue for leaves Qt's texts English.
  EXPECT_FALSE(UseQtLanguage("xx"));
  ASSERT_TRUE(UseQtLanguage("es"));
}

}  // namespace
}  // namespace quorix

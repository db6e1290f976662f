// The error window of libQOpError.so, reached the way the master form reaches it: the library
// loaded by name, its export looked up, the exception shown with its kind letter.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "framework/master/helper_libraries.h"
#include "platform/error.h"
#include "platform/failure_text.h"

namespace quorix {
namespace {

struct Shown {
  QString title, message, details, clipboard;
  bool dark = false;  // the bold message painted something
};

// Runs `show` and reads the modal window it opens once the window is up.
template <typename F>
Shown ShowAndRead(F show) {
  Shown seen;
  QTimer::singleShot(0, [&seen] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    seen.title = w->windowTitle();
    if (auto* l = w->findChild<QLabel*>("LblMensaje")) {
      seen.message = l->text();
      const QImage image = l->grab().toImage();
      for (int y = 0; y < image.height() && !seen.dark; ++y)
        for (int x = 0; x < image.width() && !seen.dark; ++x)
          seen.dark = qGray(image.pixel(x, y)) < 96;
    }
    if (auto* d = w->findChild<QPlainTextEdit*>("MemDetalle"))
      seen.details = d->isVisibleTo(w) ? d->toPlainText() : QString();
    if (auto* copy = w->findChild<QPushButton*>("BtnCopiar")) copy->click();
    seen.clipboard = QApplication::clipboard()->text();
    static_cast<QDialog*>(w)->accept();
  });
  show();
  return seen;
}

TEST(QOpErrorTest, ShowsTheKindMessageAndDetailsOfAnException) {
  HelperLibraries().error = "QOpError";
  const DatabaseError error("No existe la tabla IG_VARIX", "SELECT * FROM IG_VARIX");
  const Shown seen = ShowAndRead([&] { MostrarErrorEnLibreria(0, "Variables", &error); });
  EXPECT_EQ(seen.title, "Error de Base de Datos - Variables");
  EXPECT_EQ(seen.message, "No existe la tabla IG_VARIX");
  EXPECT_TRUE(seen.dark);
  // The details are the statement: never a class name of the program.
  EXPECT_EQ(seen.details, "SELECT * FROM IG_VARIX");
  EXPECT_EQ(seen.clipboard, "No existe la tabla IG_VARIX\n\nSELECT * FROM IG_VARIX");
}

TEST(QOpErrorTest, KindLettersNameTheWindow) {
  HelperLibraries().error = "QOpError";
  const ConvertError conversion("'abc' no es un número válido");
  EXPECT_EQ(ShowAndRead([&] { MostrarErrorEnLibreria(0, "", &conversion); }).title,
            QString::fromUtf8("Error de Conversión"));
  // A failure that is not the system's shows the system's text, not the developer's.
  const std::runtime_error other("std::vector::_M_range_check");
  const Shown unexpected = ShowAndRead([&] { MostrarErrorEnLibreria(0, "", &other); });
  EXPECT_EQ(unexpected.title, "Error");
  EXPECT_EQ(unexpected.message, QString::fromUtf8(kUnexpectedFailure));
  EXPECT_EQ(unexpected.details, "");
  const Shown none = ShowAndRead([&] { MostrarErrorEnLibreria(0, "", nullptr); });
  EXPECT_EQ(none.title, "Error General");
  EXPECT_EQ(none.details, "");
}

TEST(QOpErrorTest, AMissingLibraryRaisesItsMessageAndAMissingExportDoesNothing) {
  HelperLibraries().error = "QOpErrorQueNoExiste";
  const std::runtime_error e("x");
  try {
    MostrarErrorEnLibreria(0, "", &e);
    ADD_FAILURE() << "no error raised";
  } catch (const Error& raised) {
    EXPECT_STREQ(raised.what(),
                 "No se ha sido posible cargar la librería de Errores: QOpError.dll.");
  }
  // A helper library of the suite without the export: nothing is shown.
  HelperLibraries().error = "QOpParams";
  EXPECT_NO_THROW(MostrarErrorEnLibreria(0, "", &e));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  HelperLibraries().error = "QOpError";
}

}  // namespace
}  // namespace quorix

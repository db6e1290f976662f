#pragma once
// FrmError: the error window of libQOpError.so: the kind of the error in the title, the message
// in bold, the details (class and statement) below in a read-only box, and the buttons "Copiar"
// (message and details to the clipboard) and "Aceptar".

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;

namespace quorix {

class FrmError : public QDialog {
  Q_OBJECT
 public:
  // The window's title for a kind letter: "Error de Base de Datos" (D), "Error de Conversión"
  // (C), "Recursos del Sistema Agotados" (R), "Error General" (G), "Error" (X and any other).
  static QString KindTitle(const QString& kind);

  FrmError(const QString& formTitle, const QString& kind, const QString& message,
           const QString& details, QWidget* parent = nullptr);

  // What "Copiar" puts on the clipboard.
  QString CopyText() const;

 private:
  QString message_, details_;
};

}  // namespace quorix

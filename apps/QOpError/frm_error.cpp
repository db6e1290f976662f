/*
 * Shows one error in a dialog and lets the person copy it. The constructor builds the whole window
 * from the four texts and keeps only the message and the details, which CopyText joins when
 * "Copiar" is pressed. Empty texts are allowed: the form title is left out of the caption, the
 * message gives way to the title of its kind, and the details box is hidden in a lower window.
 */
#include "frm_error.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quorix {

// The letter is compared exactly, so "d" or an empty kind ends at plain "Error".
QString FrmError::KindTitle(const QString& kind) {
  if (kind == "D") return "Error de Base de Datos";
  if (kind == "C") return QString::fromUtf8("Error de Conversión");
  if (kind == "R") return "Recursos del Sistema Agotados";
  if (kind == "G") return "Error General";
  return "Error";
}

FrmError::FrmError(const QString& formTitle, const QString& kind, const QString& message,
                   const QString& details, QWidget* parent)
    : QDialog(parent), message_(message), details_(details) {
  setObjectName("FrmError");
  // Kind "D" with form title "Variables" gives "Error de Base de Datos - Variables".
  setWindowTitle(formTitle.isEmpty() ? KindTitle(kind) : KindTitle(kind) + " - " + formTitle);
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
  head->addWidget(icon, 0, Qt::AlignTop);
  auto* text = new QLabel(message.isEmpty() ? KindTitle(kind) : message, this);
  text->setObjectName("LblMensaje");
  text->setWordWrap(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = text->font();
  bold.setBold(true);
  text->setFont(bold);
  head->addWidget(text, 1);
  layout->addLayout(head);
  auto* box = new QPlainTextEdit(details, this);
  box->setObjectName("MemDetalle");
  box->setReadOnly(true);
  // A child hidden explicitly stays hidden when its window is shown, so empty details leave no
  // blank box.
  box->setVisible(!details.isEmpty());
  layout->addWidget(box, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText("Aceptar");
  // ActionRole emits neither accepted nor rejected, so copying leaves the window open.
  QPushButton* copy = buttons->addButton("Copiar", QDialogButtonBox::ActionRole);
  copy->setObjectName("BtnCopiar");
  connect(copy, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(CopyText()); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(480, details.isEmpty() ? 140 : 280);
}

// Without details the message goes alone, with no trailing blank lines.
QString FrmError::CopyText() const {
  return details_.isEmpty() ? message_ : message_ + "\n\n" + details_;
}

}  // namespace quorix

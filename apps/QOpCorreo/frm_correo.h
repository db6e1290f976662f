#pragma once
// FrmCorreo: the window of the e-mail helper library: recipients, subject, message and a
// preview of the table that goes in the body; "Enviar" sends through its controller.

#include <QDialog>

#include "components/mail/rows_mail_controller.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace quorix {

class FrmCorreo : public QDialog {
  Q_OBJECT
 public:
  FrmCorreo(RowsMailController& controller, IPrompt& prompt, QWidget* parent = nullptr);

  QListWidget* RecipientList() const { return recipients_; }
  QLineEdit* OtherRecipients() const { return others_; }
  QLineEdit* SubjectEdit() const { return subject_; }
  QPlainTextEdit* MessageEdit() const { return message_; }
  QPlainTextEdit* Preview() const { return preview_; }
  QLabel* Summary() const { return summary_; }
  QPushButton* SendButton() const { return send_; }

 private:
  void Send();

  RowsMailController& controller_;
  IPrompt& prompt_;
  QListWidget* recipients_ = nullptr;
  QLineEdit* others_ = nullptr;
  QLineEdit* subject_ = nullptr;
  QPlainTextEdit* message_ = nullptr;
  QPlainTextEdit* preview_ = nullptr;
  QLabel* summary_ = nullptr;
  QPushButton* send_ = nullptr;
};

}  // namespace quorix

/*
 * Builds the mail dialog from what the controller has loaded and hands the person's choices back
 * to it. The constructor reads the recipients, subject, rows and file name once, so a Load made
 * after the window exists would not show in it. Send passes the ticked positions and the texts as
 * typed to the controller. A false answer leaves the dialog open with everything still filled in;
 * a true one confirms and closes it as accepted.
 */
#include "frm_correo.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/mail/rows_mail.h"
#include "platform/prompt.h"

namespace quorix {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

FrmCorreo::FrmCorreo(RowsMailController& controller, IPrompt& prompt, QWidget* parent)
    : QDialog(parent), controller_(controller), prompt_(prompt) {
  setWindowTitle("Correo Electrónico");
  resize(620, 520);
  auto* top = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  recipients_ = new QListWidget(this);
  // Item i stands for recipient i: Send reports bare positions, so sorting, filtering or adding
  // rows to this list would address the wrong people.
  for (const MailRecipient& r : controller_.Recipients()) {
    auto* item = new QListWidgetItem(Q(r.name + " <" + r.mailbox + ">"), recipients_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  recipients_->setMaximumHeight(140);
  form->addRow("Para:", recipients_);
  others_ = new QLineEdit(this);
  others_->setPlaceholderText("otras direcciones, separadas por comas");
  form->addRow("Otros:", others_);
  subject_ = new QLineEdit(Q(controller_.Subject()), this);
  form->addRow("Asunto:", subject_);
  message_ = new QPlainTextEdit(this);
  message_->setMaximumHeight(90);
  form->addRow("Mensaje:", message_);
  top->addLayout(form);

  const DataPacket& rows = controller_.Rows();
  summary_ = new QLabel(QString("%1 registros; se adjuntan en %2")
                            .arg(rows.rows.size())
                            .arg(Q(controller_.FileName())),
                        this);
  top->addWidget(summary_);
  preview_ = new QPlainTextEdit(Q(RowsTable(rows, 20)), this);
  preview_->setReadOnly(true);
  // Without wrapping, a wide row stays on one line and the preview scrolls sideways instead of
  // breaking the table.
  preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
  preview_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  top->addWidget(preview_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  send_ = new QPushButton("&Enviar", this);
  auto* cancel = new QPushButton("&Cancelar", this);
  buttons->addWidget(send_);
  buttons->addWidget(cancel);
  top->addLayout(buttons);
  connect(send_, &QPushButton::clicked, this, [this] { Send(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmCorreo::Send() {
  // With two recipients and only the second ticked, chosen is {1}. It may also be empty; the
  // controller decides whether the typed addresses are enough.
  std::vector<int> chosen;
  for (int i = 0; i < recipients_->count(); ++i)
    if (recipients_->item(i)->checkState() == Qt::Checked) chosen.push_back(i);
  if (!controller_.Send(chosen, others_->text().toStdString(), subject_->text().toStdString(),
                        message_->toPlainText().toStdString()))
    return;
  prompt_.ShowInfo("Correo enviado.", "Correo Electrónico");
  accept();
}

}  // namespace quorix

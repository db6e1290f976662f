/*
 * Runs a modal window over the report dataset that editor_ holds, keeping the list's current row
 * and the dataset's record in step. Rows and company are bound first and the reports are loaded
 * next, because the designer's preview needs the rows, the connection and the session together.
 * Renames and new designs go straight to the editor, and after a rename the list is rebuilt from
 * the dataset, so the widgets keep no state of their own. Aceptar and Cancelar close the window
 * when the editor answers true.
 */
#include "framework/ui/report/tfrm_editar_drepo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/report/template_json.h"
#include "framework/ui/report/report_designer_dialog.h"
#include "framework/ui/report/report_preview.h"
#include "platform/failure_text.h"

namespace quorix {

TFrmEditarDRepo::TFrmEditarDRepo(IPrompt& prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt), editor_(prompt) {
  names_ = new QListWidget(this);
  name_ = new QLineEdit(this);
  name_->setMaxLength(50);  // NOM_DREP
  design_ = new QPushButton(QStringLiteral("&Diseño"), this);
  auto* accept = new QPushButton(QStringLiteral("&Aceptar"), this);
  auto* cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Nuevo Nombre Reporte"), this));
  nameRow->addWidget(name_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(design_);
  buttons->addStretch();
  buttons->addWidget(accept);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(names_, 1);
  layout->addLayout(nameRow);
  layout->addLayout(buttons);
  resize(460, 380);
  // List rows count from 0 and records from 1, so picking row 2 moves to record 3. The signal
  // carries -1 when the list has no current row, and the dataset then stays where it is.
  connect(names_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    editor_.Reports().SetRecNo(row + 1);
    ShowCurrent();
  });
  // editingFinished comes on Enter and on loss of focus, so a typed name is applied to the record
  // still current before a click in the list moves to another.
  connect(name_, &QLineEdit::editingFinished, this, &TFrmEditarDRepo::ApplyName);
  connect(design_, &QPushButton::clicked, this, &TFrmEditarDRepo::Diseno);
  connect(accept, &QPushButton::clicked, this, &TFrmEditarDRepo::Aceptar);
  connect(cancel, &QPushButton::clicked, this, &TFrmEditarDRepo::Cancelar);
}

// A load that throws is shown and ends in false without opening the window. The unnamed string
// argument is not used.
bool TFrmEditarDRepo::EditarReporteDinamico(SDCOMConnection& pDCServidor, TDataSet& pCds,
                                            const std::string& pStTituloForma, const std::string&,
                                            const std::string& pStCodiUsua,
                                            const std::string& pStNombProg, int pSmCodiEmpr) {
  BindData(pCds, pSmCodiEmpr);
  try {
    Cargar(pDCServidor, pStTituloForma, pStCodiUsua, pStNombProg);
  } catch (const std::exception& e) {
    ShowFailure(prompt_, e, editor_.Caption());
    return false;
  }
  return exec() == QDialog::Accepted;
}

// The connection and session are stored only after the editor has loaded, so a throw leaves the
// previous ones in place. The caption and the design button's visibility are read from the editor,
// hence after that call too.
void TFrmEditarDRepo::Cargar(SDCOMConnection& connection, const std::string& formTitle,
                             const std::string& user, const std::string& program) {
  editor_.EditarReporteDinamico(connection, formTitle, user, program);
  connection_ = &connection;
  session_.formTitle = formTitle;
  session_.user = user;
  session_.program = program;
  setWindowTitle(QString::fromStdString(editor_.Caption()));
  design_->setVisible(editor_.DesignAvailable());
  Fill();
}

void TFrmEditarDRepo::BindData(TDataSet& rows, int company) {
  rows_ = &rows;
  session_.company = company;
}

void TFrmEditarDRepo::Fill() {
  TDataSet& reports = editor_.Reports();
  const int current = reports.RecNo();
  // Clearing and reselecting would fire currentRowChanged and move the dataset in the middle of
  // the rebuild. With the signal blocked, the selection is restored by hand (record 3 becomes row
  // 2) and ShowCurrent has to be called explicitly.
  QSignalBlocker block(names_);
  names_->clear();
  for (int row = 0; row < reports.RowCount(); ++row) {
    names_->addItem(QString::fromStdString(reports.RowText(row, reports.FieldByName("NOM_DREP"))));
  }
  if (current > 0) names_->setCurrentRow(current - 1);
  ShowCurrent();
}

// An empty dataset has no field value to read, so the name box is cleared instead. The design
// button follows the current record, since a report may come without a template.
void TFrmEditarDRepo::ShowCurrent() {
  const bool any = !editor_.Reports().IsEmpty();
  name_->setText(any ? QString::fromStdString(editor_.Reports().FieldByName("NOM_DREP").AsString())
                     : QString());
  design_->setEnabled(editor_.Plantilla().has_value());
}

// Fill runs after a failure as well, which puts the dataset's name back in the box in place of the
// rejected text.
void TFrmEditarDRepo::ApplyName() {
  try {
    editor_.Rename(name_->text().toStdString());
  } catch (const std::exception& e) {
    ShowFailure(prompt_, e, editor_.Caption());
  }
  Fill();
}

void TFrmEditarDRepo::Diseno() {
  try {
    const auto plantilla = editor_.Plantilla();
    if (!plantilla) return;
    ReportDesignerDialog designer(TemplateFromJson(*plantilla), this);
    if (rows_ && connection_) {
      // The callback holds designer by reference. That is valid because it belongs to the designer
      // itself, which lives until exec() has returned and this block ends.
      designer.SetPreview([this, &designer](const ReportTemplate& report) {
        PreviewDynamicReport(report, *connection_, session_, *rows_, &designer);
      });
    }
    if (designer.exec() == QDialog::Accepted)
      editor_.SetPlantilla(TemplateToJson(designer.Report()));
  } catch (const std::exception& e) {
    ShowFailure(prompt_, e, editor_.Caption());
  }
}

// The name box is applied first, so that a name still being typed is part of what the editor
// accepts. A false answer or an exception keeps the window open.
void TFrmEditarDRepo::Aceptar() {
  ApplyName();
  try {
    if (editor_.Aceptar()) accept();
  } catch (const std::exception& e) {
    ShowFailure(prompt_, e, editor_.Caption());
  }
}

void TFrmEditarDRepo::Cancelar() {
  if (editor_.Cancelar()) reject();
}

}  // namespace quorix

/*
 * Lets a user choose fields, generate a report from them and then preview, design or save it. The
 * controller holds the working report that these steps share; the window adds the connection and
 * the rows that a preview runs on. IniciarReporteDinamico must come before any preview, because it
 * supplies both. Button actions go through Guarded, which shows failures and then sets the buttons
 * from the controller's state.
 */
#include "framework/ui/report/tfrm_ud_repor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/ui/field_chooser_lists.h"
#include "framework/ui/report/report_designer_dialog.h"
#include "framework/ui/report/report_preview.h"
#include "platform/failure_text.h"

namespace quorix {

TFrmUDRepor::TFrmUDRepor(IPrompt& prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt), controller_(prompt) {
  auto* lists = new QHBoxLayout;
  const FieldChooserLists chooser = AddFieldChooserLists(
      this, lists,
      {QStringLiteral(">"), QStringLiteral(">>"), QStringLiteral("<"), QStringLiteral("<<")},
      [this]() -> FieldChooser& { return controller_.Fields(); }, [this] { ShowLists(); });
  available_ = chooser.available;
  chosen_ = chooser.chosen;

  name_ = new QLineEdit(this);
  name_->setMaxLength(50);  // NOM_DREP
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Nombre del Reporte:"), this));
  nameRow->addWidget(name_, 1);

  QPushButton* generate = MakeButton(QStringLiteral("&Generar"), "generar", this);
  preview_ = MakeButton(QStringLiteral("&Preview"), "preview", this);
  design_ = MakeButton(QStringLiteral("&Diseño"), "diseno", this);
  save_ = MakeButton(QStringLiteral("&Guardar"), "guardar", this);
  save_->setToolTip(QStringLiteral("Guardar en el Menú"));
  QPushButton* quit = MakeButton(QStringLiteral("&Salir"), "salir", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {generate, preview_, design_, save_, quit}) buttons->addWidget(b);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(nameRow);
  layout->addLayout(buttons);
  resize(620, 420);

  connect(generate, &QPushButton::clicked, this, [this] { Guarded([this] { Generar(); }); });
  connect(preview_, &QPushButton::clicked, this, [this] { Guarded([this] { Preview(); }); });
  connect(design_, &QPushButton::clicked, this, [this] { Guarded([this] { Diseno(); }); });
  connect(save_, &QPushButton::clicked, this, [this] { Guarded([this] { Guardar(); }); });
  connect(quit, &QPushButton::clicked, this, &QDialog::reject);
  // Sets the starting state: preview, design and save stay disabled until the controller reports a
  // generated report.
  ShowButtons();
}

// The name must be that of a button in this window: findChild gives null for an unknown one, and
// the result is dereferenced.
QPushButton& TFrmUDRepor::Button(const char* objectName) {
  return *findChild<QPushButton*>(QString::fromLatin1(objectName));
}

// The connection and the dataset are kept as pointers, not copies, so both must outlive the
// previews made from this window. They are stored after the controller has started, so a throw
// there leaves them unchanged.
void TFrmUDRepor::IniciarReporteDinamico(SDCOMConnection& pDCServidor, int pSmCodiEmpr,
                                         TDataSet& pQr, bool pBoUsuaAudi,
                                         const std::string& pStTituloForma,
                                         const std::string& pNombreForma,
                                         const std::string& pStCodiUsua,
                                         const std::string& pStNombProg) {
  controller_.IniciarReporteDinamico(pDCServidor, pSmCodiEmpr, pQr, pBoUsuaAudi, pStTituloForma,
                                     pNombreForma, pStCodiUsua, pStNombProg);
  connection_ = &pDCServidor;
  rows_ = &pQr;
  setWindowTitle(QString::fromStdString(controller_.Caption()));
}

void TFrmUDRepor::CargarCampos(TDataSet& pDataset) {
  controller_.CargarCampos(pDataset);
  ShowLists();
}

// The flag is set only once Preview has returned. A missing template leaves it false, and so does
// an exception, which Guarded has by then shown to the user. The opened report becomes the working
// one before the preview, as Preview reads it from the controller.
bool TFrmUDRepor::AbrirReporteDinamico(int pInRmt) {
  bool shown = false;
  Guarded([&] {
    auto report = controller_.AbrirReporteDinamico(pInRmt);
    if (!report) return;
    controller_.SetWorkingReport(std::move(*report));
    Preview();
    shown = true;
  });
  return shown;
}

// Each show event writes the proposed name over whatever the box held; if the proposal throws, the
// text stays.
void TFrmUDRepor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Guarded([this] { name_->setText(QString::fromStdString(controller_.ProposedName())); });
}

// The buttons are refreshed after success and failure alike, because an action may have changed
// the controller's state before it threw. The template can be defined here since its callers are
// all in this source file.
template <typename Action>
void TFrmUDRepor::Guarded(Action action) {
  try {
    action();
  } catch (const std::exception& e) {
    ShowFailure(prompt_, e, controller_.Caption());
  }
  ShowButtons();
}

void TFrmUDRepor::ShowLists() {
  ShowFieldChooserLists({available_, chosen_}, controller_.Fields());
}

void TFrmUDRepor::ShowButtons() {
  for (QPushButton* b : {preview_, design_, save_}) b->setEnabled(controller_.Generated());
}

void TFrmUDRepor::Generar() { controller_.Generar(); }

void TFrmUDRepor::Preview() {
  PreviewDynamicReport(controller_.WorkingReport(), *connection_, controller_.Session(), *rows_,
                       this);
}

void TFrmUDRepor::Diseno() {
  ReportDesignerDialog designer(controller_.WorkingReport(), this);
  // The designer passes in the report as it stands on its surface, so the preview shows edits that
  // have not reached the controller. They become the working report only when the dialog is
  // accepted.
  designer.SetPreview([this, &designer](const ReportTemplate& report) {
    PreviewDynamicReport(report, *connection_, controller_.Session(), *rows_, &designer);
  });
  if (designer.exec() == QDialog::Accepted) controller_.SetWorkingReport(designer.Report());
}

// The lists are redrawn only after a successful save; a false answer leaves the window as it was.
void TFrmUDRepor::Guardar() {
  if (controller_.GuardarReporte(name_->text().toStdString())) ShowLists();
}

}  // namespace quorix

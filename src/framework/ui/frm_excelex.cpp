/*
 * Runs the modal dialog in which the user picks the dataset fields to export. Arrows and double
 * clicks change the controller's field lists, and both list widgets are then redrawn from those
 * lists, so the controller alone holds the choice. A run fills the lists, executes the dialog and
 * passes the dataset to the controller for export only after acceptance. The ExcelexChooser
 * methods do this with a new dialog per call.
 */
#include "framework/ui/frm_excelex.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "widgets/ui/qx_list_codigo.h"

namespace quorix {
namespace {

// The dialog uses fixed positions and no layout, so the label has to take its size from its text
// here.
QLabel* Label(QWidget* parent, const char* text, int left, int top) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->move(left, top);
  label->adjustSize();
  return label;
}

QLabel* TitleLabel(QWidget* parent, const char* name, const char* text, int top) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  QFont font("Arial");
  font.setBold(true);
  font.setPointSize(12);
  label->setFont(font);
  label->setGeometry(4, top, 231, 24);
  return label;
}

QToolButton* Arrow(QWidget* parent, const char* name, const char* text, int top) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(QString::fromUtf8(text));
  button->setGeometry(205, top, 23, 22);
  return button;
}

// Entries are added in the controller's order, because the arrows hand the widget's selected rows
// straight back to the controller.
void FillList(TQxListCodigo& list, const std::vector<ChooserEntry>& entries) {
  list.Clear();
  for (const ChooserEntry& e : entries)
    list.AddItem(QString::fromStdString(e.caption), QString::fromStdString(e.code));
}

}  // namespace

// Only a reference to services is kept, so it must outlive the dialog. The window flags ask for a
// title bar without the usual system buttons.
TFrmExcelex::TFrmExcelex(const ExportServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      services_(services) {
  setObjectName("FrmExcelex");
  setFixedSize(432, 348);
  setModal(true);

  auto* image = new QLabel(this);
  image->setObjectName("PnlImagen");
  image->setGeometry(4, 3, 188, 61);
  image->setAlignment(Qt::AlignCenter);
  image->setFrameShape(QFrame::Panel);
  image->setText("<b><font color='#000080' size='5'>Quorix</font></b>");
  image->setToolTip("Acerca de Quorix");

  auto* title = new QLabel(this);
  title->setObjectName("PnlTitulo");
  title->setGeometry(190, 3, 239, 62);
  title->setFrameShape(QFrame::Panel);
  TitleLabel(title, "LblExportar", "Exportar", 6);
  TitleLabel(title, "LblSeleccion", "Selección de Datos", 32);

  Label(this, "Datos Disponibles", 6, 68);
  Label(this, "Datos Seleccionados", 233, 68);
  available_ = new TQxListCodigo(this);
  available_->setObjectName("LstCdgDatos");
  available_->setGeometry(6, 84, 193, 225);
  chosen_ = new TQxListCodigo(this);
  chosen_->setObjectName("LstCdgSeleccion");
  chosen_->setGeometry(233, 84, 193, 225);

  connect(Arrow(this, "SpdBttnAsociaUno", ">", 137), &QToolButton::clicked, this,
          [this] { SpdBttnAsociaUnoClick(); });
  connect(Arrow(this, "SpdBttnAsociaTodo", ">>", 169), &QToolButton::clicked, this,
          [this] { SpdBttnAsociaTodoClick(); });
  connect(Arrow(this, "SpdBttnDisponerUno", "<", 201), &QToolButton::clicked, this,
          [this] { SpdBttnDisponerUnoClick(); });
  connect(Arrow(this, "SpdBttnDisponerTodo", "<<", 233), &QToolButton::clicked, this,
          [this] { SpdBttnDisponerTodoClick(); });
  connect(available_, &QListWidget::itemDoubleClicked, this, [this] { LstCdgDatosDblClick(); });
  connect(chosen_, &QListWidget::itemDoubleClicked, this, [this] { LstCdgSeleccionDblClick(); });

  auto* ok = new QPushButton("&Aceptar", this);
  ok->setObjectName("BtnAceptar");
  ok->setGeometry(262, 315, 80, 28);
  // As the default button it also answers the Enter key.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* close = new QPushButton("&Cerrar", this);
  close->setObjectName("BtnCerrar");
  close->setGeometry(346, 315, 80, 28);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmExcelex::Fill(const TDataSet& dataSet, const std::string& userType, ExportTarget target) {
  controller_.Fill(dataSet, userType, target);
  setWindowTitle(QString::fromStdString(controller_.Caption()));
  ShowLists();
}

bool TFrmExcelex::Run(TDataSet& dataSet, const std::string& userType, ExportTarget target) {
  Fill(dataSet, userType, target);
  // Only BtnAceptar leads to Accepted. BtnCerrar and the Escape key both reject, and the method
  // then returns false before anything is exported. After acceptance the result is whatever the
  // controller reports.
  if (exec() != QDialog::Accepted) return false;
  return controller_.Accept(dataSet, services_);
}

bool TFrmExcelex::PStGn_CamposExp(TDataSet& FDataset, const std::string& pStTipoUsuario) {
  return Run(FDataset, pStTipoUsuario, ExportTarget::Spreadsheet);
}

bool TFrmExcelex::AccessExport(TDataSet& FDataset, const std::string& pStTipoUsuario) {
  return Run(FDataset, pStTipoUsuario, ExportTarget::Database);
}

// The selected rows must be read before ShowLists, which clears and refills the widgets they refer
// to. SpdBttnDisponerUnoClick follows the same order for the other list.
void TFrmExcelex::SpdBttnAsociaUnoClick() {
  controller_.Fields().Choose(available_->SelectedRows());
  ShowLists();
}

void TFrmExcelex::SpdBttnAsociaTodoClick() {
  controller_.Fields().ChooseAll();
  ShowLists();
}

void TFrmExcelex::SpdBttnDisponerUnoClick() {
  controller_.Fields().Return(chosen_->SelectedRows());
  ShowLists();
}

void TFrmExcelex::SpdBttnDisponerTodoClick() {
  controller_.Fields().ReturnAll();
  ShowLists();
}

// Both lists are refilled after every move, since a field that leaves one of them turns up in the
// other.
void TFrmExcelex::ShowLists() {
  FillList(*available_, controller_.Fields().Available());
  FillList(*chosen_, controller_.Fields().Chosen());
}

// The dialog lives on the stack for this one call, so no choice carries over to the next export.
bool ExcelexChooser::PStGn_CamposExp(TDataSet& dataSet, const std::string& pStTipoUsuario) {
  TFrmExcelex form(services_, parent_);
  return form.PStGn_CamposExp(dataSet, pStTipoUsuario);
}

bool ExcelexChooser::AccessExport(TDataSet& dataSet, const std::string& pStTipoUsuario) {
  TFrmExcelex form(services_, parent_);
  return form.AccessExport(dataSet, pStTipoUsuario);
}

}  // namespace quorix

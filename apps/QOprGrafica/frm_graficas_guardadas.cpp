/*
 * Runs one list dialog in two modes over the same data. Leer reads the program's graphs into
 * graphs_ and fills the list in the same order, so a list row is also an index into graphs_.
 * Choosing a row while editing calls Elegir, which parses the definition and fills the fields.
 * Guardar writes the fields back and Eliminar deletes the ticked rows; both then read the list
 * again. shown_ links Elegir to Guardar: -1 means there is nothing to save.
 */
#include "frm_graficas_guardadas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/report/dynamic_report_store.h"
#include "graph_kind_row.h"
#include "platform/failure_text.h"
#include "platform/prompt.h"

namespace quorix {
namespace {

constexpr const char* kCaption = "Gráficas";

}  // namespace

TFrmGraficasGuardadas::TFrmGraficasGuardadas(GraphStore& store, std::string program,
                                             std::string user, Modo modo, IPrompt& prompt,
                                             QWidget* parent)
    : QDialog(parent),
      store_(store),
      program_(std::move(program)),
      user_(std::move(user)),
      modo_(modo),
      prompt_(prompt) {
  const bool editing = modo_ == Modo::Editar;
  setObjectName(editing ? "FrmEditarGraficas" : "FrmEliminarGraficas");
  setWindowTitle(QString::fromUtf8(editing ? "Editar Gráficas" : "Eliminar Gráficas"));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName("LstGraficas");
  layout->addWidget(list_);
  auto* buttons = new QHBoxLayout;
  if (editing) {
    auto* form = new QFormLayout;
    name_ = new QLineEdit(this);
    name_->setObjectName("EdtNombre");
    name_->setMaxLength(50);
    title_ = new QLineEdit(this);
    title_->setObjectName("EdtTitulo");
    form->addRow("Nombre", name_);
    form->addRow(QString::fromUtf8("Título"), title_);
    kind_ = AddGraphKindRow(*form, this);
    layout->addLayout(form);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { Elegir(row); });
    auto* save = new QPushButton("&Guardar", this);
    save->setObjectName("BtnGuardar");
    connect(save, &QPushButton::clicked, this, [this] { Guardar(); });
    buttons->addWidget(save);
  } else {
    auto* remove = new QPushButton("&Eliminar", this);
    remove->setObjectName("BtnEliminar");
    connect(remove, &QPushButton::clicked, this, [this] {
      // Closes as accepted only when something was deleted; no ticks, a "no" or a failure leaves
      // the window open.
      if (Eliminar() > 0) accept();
    });
    buttons->addWidget(remove);
  }
  auto* close = new QPushButton("&Cerrar", this);
  close->setObjectName("BtnCerrar");
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  // Runs last because it needs list_ to exist; a failed read throws out of the constructor.
  Leer();
}

TFrmGraficasGuardadas::~TFrmGraficasGuardadas() = default;

void TFrmGraficasGuardadas::Leer() {
  // Read before the list is touched: if the store throws, graphs_ and the rows on screen still
  // match.
  graphs_ = store_.Read(program_);
  // Keeps currentRowChanged from calling Elegir while the rows are being replaced.
  const QSignalBlocker block(list_);
  list_->clear();
  shown_ = -1;
  for (const SavedGraph& g : graphs_) {
    auto* item =
        new QListWidgetItem(QString::fromStdString(ReportMenuCaption(g.number, g.name)), list_);
    if (modo_ == Modo::Eliminar) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  }
}

bool TFrmGraficasGuardadas::Elegir(int row) {
  shown_ = -1;
  // Qt sends row -1 when no row is current. In Eliminar mode the edit fields are null, so nothing
  // below may run.
  if (modo_ != Modo::Editar || row < 0 || row >= static_cast<int>(graphs_.size())) return false;
  try {
    definition_ = ReadGraphDefinition(graphs_[row].definition);
  } catch (const GraphDefinitionError& e) {
    ShowFailure(prompt_, e, kCaption);
    name_->clear();
    title_->clear();
    return false;
  }
  // Set only after the definition has parsed, so Guardar cannot write over a refused one.
  shown_ = row;
  name_->setText(QString::fromStdString(graphs_[row].name));
  title_->setText(QString::fromStdString(definition_.title));
  // Kinds count from 1 and combo rows from 0: kind 3 selects row 2, and Guardar adds the 1 back.
  kind_->setCurrentIndex(definition_.kind - 1);
  return true;
}

bool TFrmGraficasGuardadas::Guardar() {
  if (shown_ < 0) return false;
  const std::string name = name_->text().trimmed().toStdString();
  if (name.empty()) {
    prompt_.ShowWarning("Escriba el nombre de la gráfica.", kCaption);
    return false;
  }
  // Starts from the parsed definition, so whatever has no field in this window is written back
  // unchanged.
  GraphDefinition d = definition_;
  d.title = title_->text().trimmed().toStdString();
  d.kind = kind_->currentIndex() + 1;
  try {
    const int number = graphs_[shown_].number;
    store_.Update(program_, number, user_, name, WriteGraphDefinition(d));
    const int row = shown_;
    Leer();
    // Leer has set shown_ to -1 and its signal blocker is gone, so this selection calls Elegir,
    // which refills the fields from the stored graph.
    list_->setCurrentRow(row);
    return true;
  } catch (const std::exception& e) {
    ShowFailure(prompt_, e, kCaption);
    return false;
  }
}

int TFrmGraficasGuardadas::Eliminar() {
  std::vector<int> numbers;
  // With rows 0 and 2 ticked, the numbers of graphs_[0] and graphs_[2] are collected.
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->checkState() == Qt::Checked) numbers.push_back(graphs_[i].number);
  if (numbers.empty()) return 0;
  if (!prompt_.AskYesNo("¿Desea eliminar las gráficas marcadas?", kCaption)) return 0;
  try {
    const int deleted = store_.Delete(program_, numbers);
    Leer();
    return deleted;
  } catch (const std::exception& e) {
    ShowFailure(prompt_, e, kCaption);
    return 0;
  }
}

}  // namespace quorix

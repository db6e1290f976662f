/*
 * Lets a person define a graph over the rows of a dataset and see it redrawn at every change. The
 * controls hold the state: Definition reads them back into a GraphDefinition, Redibujar computes
 * the points from it, and Guardar hands it to the saver. The dataset and the prompt are held by
 * reference and must outlive the dialog. The constructor fills the controls first, connects their
 * signals last and then draws once.
 */
#include "frm_grafica_dinamica.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "data/dataset.h"
#include "data/field.h"
#include "framework/graph/graph_points.h"
#include "graph_kind_row.h"
#include "panel/logic/compara_logic.h"
#include "panel/ui/chart_series.h"
#include "platform/failure_text.h"
#include "platform/prompt.h"
#include "platform/text.h"

namespace quorix {
namespace {

constexpr const char* kCaption = "Gráficas";

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The initial definition is only read here to preset the controls. An empty saver makes a dialog
// for viewing, with no name row and no save button.
TFrmGraficaDinamica::TFrmGraficaDinamica(TDataSet& rows, const GraphDefinition& initial,
                                         IPrompt& prompt, Saver saver, QWidget* parent)
    : QDialog(parent), rows_(rows), prompt_(prompt), saver_(std::move(saver)) {
  setObjectName("FrmGraficaDinamica");
  setWindowTitle(QString::fromUtf8(kCaption));
  auto* layout = new QHBoxLayout(this);
  auto* side = new QWidget(this);
  side->setFixedWidth(240);
  auto* form = new QFormLayout(side);
  form->setContentsMargins(0, 0, 0, 0);
  name_ = new QLineEdit(side);
  name_->setObjectName("EdtNombre");
  name_->setMaxLength(50);
  title_ = new QLineEdit(Text(initial.title), side);
  title_->setObjectName("EdtTitulo");
  label_ = new QComboBox(side);
  label_->setObjectName("CmbEtiqueta");
  values_ = new QListWidget(side);
  values_->setObjectName("LstValores");

  const std::vector<std::string> numeric = NumericFields(rows_);
  for (int i = 0; i < rows_.FieldCount(); ++i) {
    const TField& f = rows_.Fields(i);
    // The person sees the display label, while the field name travels as item data; Definition
    // reads the data, so two columns with equal labels stay distinct.
    label_->addItem(Text(f.DisplayLabel()), Text(f.FieldName()));
    // The item just added is the last one, hence count() - 1. Without a match the combo stays on
    // the first column.
    if (SameText(f.FieldName(), initial.labelField)) label_->setCurrentIndex(label_->count() - 1);
    // Columns that are not numeric can serve as labels but are not offered as values.
    if (std::find(numeric.begin(), numeric.end(), f.FieldName()) == numeric.end()) continue;
    auto* item = new QListWidgetItem(Text(f.DisplayLabel()), values_);
    item->setData(Qt::UserRole, Text(f.FieldName()));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    const bool chosen =
        std::any_of(initial.valueFields.begin(), initial.valueFields.end(),
                    [&](const std::string& v) { return SameText(v, f.FieldName()); });
    // Set for unchosen columns too, because a list item shows no check box until it has a check
    // state.
    item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
  }
  // The name field exists in both cases; without a saver it is hidden, as it is in no row of the
  // form.
  if (saver_)
    form->addRow("Nombre", name_);
  else
    name_->hide();
  form->addRow(QString::fromUtf8("Título"), title_);
  form->addRow("Etiquetas", label_);
  form->addRow("Valores", values_);
  kind_ = AddGraphKindRow(*form, side);
  // Kinds count from 1 and combo rows from 0, so kind 3 selects row 2. Clamping sends 0 to the
  // first row and a kind beyond the list to the last.
  kind_->setCurrentIndex(std::clamp(initial.kind, 1, kind_->count()) - 1);
  status_ = new QLabel(side);
  status_->setObjectName("LblEstado");
  status_->setWordWrap(true);
  form->addRow(status_);
  auto* buttons = new QHBoxLayout;
  if (saver_) {
    auto* save = new QPushButton("&Guardar", side);
    save->setObjectName("BtnGuardar");
    connect(save, &QPushButton::clicked, this, [this] {
      // Guardar returns 0 when nothing was saved, and the dialog then stays open with the person's
      // input.
      if (Guardar() > 0) accept();
    });
    buttons->addWidget(save);
  }
  auto* close = new QPushButton("&Cerrar", side);
  close->setObjectName("BtnCerrar");
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(close);
  form->addRow(buttons);

  chart_ = new QChart;
  // The view takes ownership of the chart, so chart_ is not deleted separately.
  view_ = new QChartView(chart_, this);
  view_->setObjectName("CGraf");
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setMinimumSize(520, 380);
  layout->addWidget(side);
  layout->addWidget(view_, 1);

  // Connected only now: the filling above also emits these signals, and Redibujar needs chart_ and
  // status_ to exist.
  connect(label_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Redibujar(); });
  connect(kind_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Redibujar(); });
  connect(values_, &QListWidget::itemChanged, this, [this] { Redibujar(); });
  connect(title_, &QLineEdit::textChanged, this, [this] { Redibujar(); });
  // No signal has reached Redibujar yet, so the first drawing is asked for explicitly.
  Redibujar();
}

TFrmGraficaDinamica::~TFrmGraficaDinamica() = default;

GraphDefinition TFrmGraficaDinamica::Definition() const {
  GraphDefinition d;
  d.title = title_->text().trimmed().toStdString();
  d.labelField = label_->currentData().toString().toStdString();
  // Value fields come out in the order of the list, which is that of the dataset's columns,
  // whatever order they were ticked in.
  for (int i = 0; i < values_->count(); ++i)
    if (values_->item(i)->checkState() == Qt::Checked)
      d.valueFields.push_back(values_->item(i)->data(Qt::UserRole).toString().toStdString());
  // Back from combo row to kind, the reverse of the constructor: row 2 gives kind 3.
  d.kind = kind_->currentIndex() + 1;
  return d;
}

// Rebuilds everything from the controls. An incomplete definition is normal while editing, so it
// goes to the status label and not to a message box.
void TFrmGraficaDinamica::Redibujar() {
  const GraphDefinition d = Definition();
  std::vector<std::pair<std::string, double>> points;
  QString status;
  if (d.valueFields.empty()) {
    status = "Elija una o varias columnas de valores.";
  } else {
    try {
      // GraphPoints finishes before the loop begins, so when it throws, points is still empty and
      // the old chart gives way to an empty one.
      for (const GraphPoint& p : GraphPoints(rows_, d)) points.emplace_back(p.label, p.value);
    } catch (const GraphDefinitionError& e) {
      status = QString::fromUtf8(e.what());
    }
  }
  ComparaGrafica grafica;
  grafica.MostrarPuntos(d.title, TipoGraficaDe(d.kind), points);
  LlenarGrafica(*chart_, grafica);
  // On success the text is empty, which clears the message of an earlier attempt.
  status_->setText(status);
}

// Returns the number the saver gave, or 0 when there is no saver, no name or the saving failed.
int TFrmGraficaDinamica::Guardar() {
  if (!saver_) return 0;
  // Trimmed first, so a name made of blanks counts as empty.
  const std::string name = name_->text().trimmed().toStdString();
  if (name.empty()) {
    prompt_.ShowWarning("Escriba el nombre de la gráfica.", kCaption);
    return 0;
  }
  try {
    // Called for its exception alone; the result is dropped, and a refused definition never
    // reaches the saver.
    WriteGraphDefinition(Definition());  // refuses an incomplete definition
    // If the saver throws, saved_ keeps its earlier value.
    saved_ = saver_(name, Definition());
    return saved_;
  } catch (const std::exception& e) {
    ShowFailure(prompt_, e, kCaption);
    return 0;
  }
}

}  // namespace quorix

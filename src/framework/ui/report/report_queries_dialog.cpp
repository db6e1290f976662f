/*
 * Edits a report's queries and parameters in two tables and hands them back as fresh lists. The
 * constructor copies the template's entries into the tables, and Queries() and Parameters() read
 * the tables again row by row, so the template itself is not written here and a cancelled dialog
 * needs no rollback. The type column is a combo box whose positions follow one shared array, used
 * both to fill it and to read it. The original queries are kept aside because their parameter
 * values have no column in the table.
 */
#include "framework/ui/report/report_queries_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorix {

namespace {
// A position here is also the combo box index: 0 is String, 1 is Integer, 4 is DateTime.
// SetParameterRow fills the combo in this order and Parameters() indexes the array with the
// choice, so both must keep using the same array.
constexpr FieldType kParameterTypes[] = {FieldType::String, FieldType::Integer, FieldType::Float,
                                         FieldType::Date, FieldType::DateTime};

// A cell nobody has filled has no item at all, as in a row just added by AddQuery, and reads as
// empty text. Blanks at both ends are dropped, so " QryA " becomes "QryA".
QString Cell(const QTableWidget& table, int row, int column) {
  const QTableWidgetItem* item = table.item(row, column);
  return item ? item->text().trimmed() : QString();
}

// Starts with no rows; the parent given here owns the table and deletes it.
QTableWidget* Table(const QStringList& headers, QWidget* parent) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  table->setHorizontalHeaderLabels(headers);
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->hide();
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  return table;
}

void RemoveCurrentRow(QTableWidget* table) {
  // currentRow() is -1 when no cell is current, and then nothing is removed.
  if (table->currentRow() >= 0) table->removeRow(table->currentRow());
}
}  // namespace

ReportQueriesDialog::ReportQueriesDialog(const ReportTemplate& report, QWidget* parent)
    : QDialog(parent), original_(report.queries) {
  setWindowTitle(QStringLiteral("Consultas del Reporte"));
  queries_ = Table({QStringLiteral("Nombre"), QStringLiteral("SQL")}, this);
  queries_->setObjectName(QStringLiteral("queries"));
  parameters_ =
      Table({QStringLiteral("Nombre"), QStringLiteral("Tipo"), QStringLiteral("Expresión")}, this);
  parameters_->setObjectName(QStringLiteral("parameters"));
  for (const ReportQuery& q : report.queries) {
    const int row = queries_->rowCount();
    queries_->insertRow(row);
    queries_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(q.name)));
    queries_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(q.sql)));
  }
  for (const ReportParameter& p : report.parameters) {
    // The row must exist before SetParameterRow runs, since setItem and setCellWidget do nothing
    // for a row outside the table.
    parameters_->insertRow(parameters_->rowCount());
    SetParameterRow(parameters_->rowCount() - 1, p);
  }

  auto* addQuery = new QPushButton(QStringLiteral("Agregar Consulta"), this);
  auto* removeQuery = new QPushButton(QStringLiteral("Quitar Consulta"), this);
  auto* addParameter = new QPushButton(QStringLiteral("Agregar Parámetro"), this);
  auto* removeParameter = new QPushButton(QStringLiteral("Quitar Parámetro"), this);
  connect(addQuery, &QPushButton::clicked, this, &ReportQueriesDialog::AddQuery);
  connect(removeQuery, &QPushButton::clicked, this, [this] { RemoveCurrentRow(queries_); });
  connect(addParameter, &QPushButton::clicked, this, &ReportQueriesDialog::AddParameter);
  connect(removeParameter, &QPushButton::clicked, this, [this] { RemoveCurrentRow(parameters_); });
  auto* queryButtons = new QHBoxLayout;
  queryButtons->addWidget(addQuery);
  queryButtons->addWidget(removeQuery);
  queryButtons->addStretch();
  auto* parameterButtons = new QHBoxLayout;
  parameterButtons->addWidget(addParameter);
  parameterButtons->addWidget(removeParameter);
  parameterButtons->addStretch();

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Consultas"), this));
  layout->addWidget(queries_, 1);
  layout->addLayout(queryButtons);
  layout->addWidget(new QLabel(QStringLiteral("Parámetros del reporte"), this));
  layout->addWidget(parameters_, 1);
  layout->addLayout(parameterButtons);
  layout->addWidget(buttons);
  resize(640, 480);
}

// Fills an existing row; the table takes ownership of both items and of the combo box.
void ReportQueriesDialog::SetParameterRow(int row, const ReportParameter& parameter) {
  parameters_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(parameter.name)));
  auto* type = new QComboBox(parameters_);
  for (FieldType t : kParameterTypes) {
    type->addItem(QString::fromLatin1(FieldTypeName(t)));
    // The entry just added is the last one, so count() - 1 is its index: for Float, the third
    // entry, that is 2.
    if (t == parameter.dataType) type->setCurrentIndex(type->count() - 1);
  }
  parameters_->setCellWidget(row, 1, type);
  parameters_->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(parameter.expression)));
}

void ReportQueriesDialog::AddQuery() {
  queries_->insertRow(queries_->rowCount());
  // Puts the cursor on the new row's name, so the user can type at once and "Quitar Consulta"
  // would act on this row.
  queries_->setCurrentCell(queries_->rowCount() - 1, 0);
}

void ReportQueriesDialog::AddParameter() {
  parameters_->insertRow(parameters_->rowCount());
  // An empty parameter still goes through SetParameterRow, because the new row needs its type
  // combo box.
  SetParameterRow(parameters_->rowCount() - 1, {});
  parameters_->setCurrentCell(parameters_->rowCount() - 1, 0);
}

// Returns one entry per row in table order, blank and repeated names included; judging the list is
// left to the caller.
std::vector<ReportQuery> ReportQueriesDialog::Queries() const {
  std::vector<ReportQuery> out;
  for (int row = 0; row < queries_->rowCount(); ++row) {
    ReportQuery q;
    q.name = Cell(*queries_, row, 0).toStdString();
    q.sql = Cell(*queries_, row, 1).toStdString();
    // Matches on the exact, trimmed name. A query whose SQL was edited keeps its params, while a
    // renamed or new one comes back with none; if two originals share the name, the later one
    // wins.
    for (const ReportQuery& old : original_)
      if (old.name == q.name) q.params = old.params;
    out.push_back(std::move(q));
  }
  return out;
}

std::vector<ReportParameter> ReportQueriesDialog::Parameters() const {
  std::vector<ReportParameter> out;
  for (int row = 0; row < parameters_->rowCount(); ++row) {
    ReportParameter p;
    p.name = Cell(*parameters_, row, 0).toStdString();
    // currentIndex() is -1 when a combo box has no choice; max() turns that into 0, String, so the
    // array is never read before its start.
    if (auto* type = qobject_cast<QComboBox*>(parameters_->cellWidget(row, 1)))
      p.dataType = kParameterTypes[std::max(0, type->currentIndex())];
    p.expression = Cell(*parameters_, row, 2).toStdString();
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace quorix

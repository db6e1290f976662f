#pragma once
// "Consultas del Reporte": the report's query objects (name and statement) and its parameters
// (name, data type and expression), edited as two tables. The designer takes the lists when the
// dialog is accepted.

#include <QDialog>
#include <vector>

#include "framework/report/report_template.h"

class QTableWidget;

namespace quorix {

class ReportQueriesDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ReportQueriesDialog(const ReportTemplate& report, QWidget* parent = nullptr);

  // The tables as lists; a query keeps the parameter values it had under the same name.
  std::vector<ReportQuery> Queries() const;
  std::vector<ReportParameter> Parameters() const;

  QTableWidget& QueryTable() { return *queries_; }
  QTableWidget& ParameterTable() { return *parameters_; }
  // Appends an empty row to a table (the buttons "Agregar Consulta" and "Agregar Parámetro").
  void AddQuery();
  void AddParameter();

 private:
  void SetParameterRow(int row, const ReportParameter& parameter);

  std::vector<ReportQuery> original_;
  QTableWidget *queries_ = nullptr, *parameters_ = nullptr;
};

}  // namespace quorix

#pragma once
// TQSDBQbe: the query-by-example button of client forms. Bound to a dataset, it captures the
// dataset's statement once, and on every use shows the dialog (TQQBE) over the dataset's fields
// and rebuilds the statement from the captured one, the company condition and the user's
// conditions and order, then opens the dataset again. The form also calls Inicializar and
// Kquery directly.

#include <functional>
#include <string>
#include <vector>

#include "components/qbe/base_statement.h"
#include "components/qbe/employee_filters.h"
#include "components/qbe/qbe_dialog_controller.h"
#include "components/qbe/qbe_field.h"
#include "data/dataset.h"
#include "platform/prompt.h"

namespace quorix {

class TClientDataSet;

class TQSDBQbe {
 public:
  static constexpr int kSize = 28;  // the button is 28 by 28 pixels
  static constexpr const char* kHint = "Query By Example";
  static constexpr const char* kCriterio = "Criterio de Busqueda :";

  explicit TQSDBQbe(std::string name = "DBQbe1");

  const std::string& Name() const { return name_; }

  // ---- published
  // The dataset to filter: a client dataset (the button rebuilds its CommandText); other kinds
  // are left alone.
  TDataSet* Dataset = nullptr;
  bool PermiteFiltro = false;
  std::string FormatoFecha = "yyyy/mm/dd";
  bool Refrescar = false;
  bool Restingir = false;
  bool PregTodo = false;      // accepted, without effect: the dialog always asks
  bool SQLUpperCase = false;  // read by the owning master form, not by the button
  std::vector<std::string> ExcluirCampos;
  // Called once the base statement and the company condition are in place, before the
  // conditions are appended and the dataset opened: the owner sets the statement's params.
  std::function<void(TQSDBQbe&)> OnSetupParametros;

  // ---- how the button reaches its surroundings
  // The class of the owning form: its saved queries live in Consultas/<FormClassName>; empty
  // for none.
  std::string FormClassName;
  // Where the dialog's messages and questions go (required for Click).
  IPrompt* Prompt = nullptr;
  // Shows the dialog modally over the controller; true when it was accepted. Set by the window
  // layer (TQQBE) or by a test.
  std::function<bool(QbeDialogController&)> ShowDialog;

  // ---- public state
  std::string FCodEmpr;  // the company as text; empty or "0": no company condition
  int Tag = 0;           // non-zero when the base statement already has a WHERE clause
  std::string FSQLOrig;
  std::string FMensajeError;
  std::vector<TArCampos> gArCampos;
  std::string GStTabEmpr;
  bool FExJoin = false;
  bool FExAlias = false;
  bool FBoNmContr = false;
  bool FBoBiEmple = false;
  QbeEmployeeFilters
      Filtros;  // status letters, the 20 contract and 8 personal values, the two switches
  bool FInicializo = false;
  bool Auditor = false;  // the audit columns are offered

  // One use: analyse the base statement on first use (and on every use with Refrescar), build
  // the field list, show the dialog and, when accepted, run Kquery or KqueryJoin. Throws what
  // they throw.
  void Click();
  // Empties the field list, records the auditor mode, captures and analyses the base statement
  // (the dataset's statement now).
  void Inicializar(bool auditor);
  // Rebuilds the statement from FSQLOrig, the company condition and `condition`, and opens the
  // dataset. Throws Error with FMensajeError's text when the statement fails to open.
  void Kquery(const std::string& condition);
  // As Kquery, joining NM_CONTR and BI_EMPLE for the employee filters in Filtros. Throws
  // ConditionError for a refused filter value, Error as Kquery.
  void KqueryJoin(const std::string& condition);
  // Shows the dialog over `rows` with the button's settings and the filter values; when
  // accepted, true, with the rows' conditions as written, the condition text in `condition` and
  // the changed filter values in `filters`. Throws Error when no dialog or prompt is set.
  bool FboGn_LlamarQBE(std::vector<TArCampos>& rows, QbeEmployeeFilters& filters,
                       std::string& condition);

  // The settings the dialog gets for the rows (what FboGn_LlamarQBE hands the controller).
  QbeDialogSettings DialogSettings(const std::vector<TArCampos>& rows) const;
  // Orders the rows of the dataset's next open: by the statement's own ORDER BY when it has one
  // (the client-side order is cleared), otherwise as the dataset ordered them when the base
  // statement was captured. Every statement the button or the form's filters open goes through
  // it, so an order the user chose reaches the grid.
  void OrderRowsFor(const std::string& statement);

  // The base statement as last analysed.
  const BaseStatement& Base() const { return base_; }
  // True when the conditions must open the WHERE clause themselves.
  bool ConditionsOpenWhere() const;

 private:
  TClientDataSet* ClientDataSet() const;
  void Analyse(const std::string& sql);
  bool HasCompany() const;
  std::string CompanyCode() const;
  void Open(TClientDataSet& ds, const std::string& statement);

  std::string name_;
  BaseStatement base_;
  std::vector<SortField> sortOrig_;  // the dataset's client-side order at the capture
};

}  // namespace quorix

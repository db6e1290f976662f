#pragma once
// What the query-by-example dialog (TQQBE) decides, without a widget: its rows and their
// conditions, the search box, the operators, the date picker and the date format, "Limpiar",
// the sort list, the employee page and its visibility, the saved queries, and acceptance with
// its message and question. The window draws what this holds and forwards what the user does.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "components/qbe/employee_filters.h"
#include "components/qbe/qbe_field.h"
#include "components/qbe/saved_queries.h"
#include "platform/date_time.h"
#include "platform/prompt.h"

namespace quorix {

struct QbeDialogSettings {
  std::vector<TArCampos> rows;  // the fields, with their last conditions
  std::string dateFormat = "yyyy/mm/dd";
  bool restingir = false;              // cannot be accepted without a condition
  bool permiteFiltro = false;          // the employee page is offered
  bool readsNmContr = false;           // the base statement reads NM_CONTR
  bool readsBiEmple = false;           // the base statement reads BI_EMPLE
  std::string tabEmpr;                 // the main table's alias or name
  bool opensWhere = false;             // the conditions open the WHERE clause
  QbeEmployeeFilters filters;          // as kept by the button
  std::filesystem::path savedQueries;  // the form's folder of saved queries; empty for none
};

class QbeDialogController {
 public:
  static constexpr const char* kCaption = "Query By Example";
  static constexpr const char* kRestringido = "Query Restringido a Filtrar Siempre";
  static constexpr const char* kConsultaTodos = "Consulta Todos los Registros ?";

  QbeDialogController(QbeDialogSettings settings, IPrompt& prompt);

  // ---- the grid
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const TArCampos& Row(int row) const { return rows_.at(static_cast<size_t>(row)); }
  const std::vector<TArCampos>& Rows() const { return rows_; }
  // The text of the condition cell: the condition, or the date format on an empty date row.
  std::string CellText(int row) const;
  bool ShowsPlaceholder(int row) const;
  // What the user typed into the cell (the placeholder itself counts as empty).
  void SetCondition(int row, const std::string& text);
  // The first row whose description contains the text, ignoring case; -1 when none (or empty).
  int Search(const std::string& text) const;
  // Drop-down list: the row's condition becomes the operator's code.
  void ReplaceWithOperator(int row, int op);
  // Pop-up menu: the code appended to `current` (the cell editor's text, or the condition).
  static std::string AppendOperator(const std::string& current, int op);
  void AppendOperator(int row, int op);
  // Double click on the column's name: the row's column appended to its condition.
  void AppendColumn(int row);
  // Double click on the type cell opens the date picker on date rows.
  bool OpensDatePicker(int row) const;
  // The date picker's choice written into the row.
  void PickDate(int row, TDateTime date);
  const std::string& DateFormat() const { return dateFormat_; }
  // Throws Error for a format that is none of the menu's.
  void SetDateFormat(const std::string& format);
  // "Limpiar": every condition, the status boxes and the filter grids cleared, the grids off.
  void Limpiar();

  // ---- sort list
  const std::vector<std::string>& SortList() const { return sort_; }
  // The entry as the sort list shows it: the label of its field and the direction
  // ("Nombres - DESC"); an entry of no field of the rows as it stands.
  std::string SortCaption(int index) const;
  // "Ordenar": the row's column with " - ASC"/" - DESC", unless an entry already starts with it
  // (compared on 8 characters). False when nothing was added.
  bool Ordenar(int row, bool descending);
  void SetSortDirection(int index, bool descending);
  // Moves the entry by `delta` places; returns its new index.
  int MoveSort(int index, int delta);
  void RemoveSort(int index);

  // ---- the employee page
  bool EmployeePageVisible() const;
  bool StatusBoxesVisible() const;
  bool ContractGridVisible() const;
  bool PersonalGridVisible() const;
  bool Status(int box) const { return status_.at(static_cast<size_t>(box)); }
  void SetStatus(int box, bool checked) { status_.at(static_cast<size_t>(box)) = checked; }
  QbeEmployeeFilters& Filters() { return filters_; }
  const QbeEmployeeFilters& Filters() const { return filters_; }

  // ---- saved queries ("Historial Consultas")
  bool HasSavedQueries() const { return folder_ != nullptr; }
  std::vector<std::string> QueryNames() const;
  int SelectedQuery() const { return selected_; }
  // "Nueva Consulta": saves the conditions and the sort list as a new query and selects it.
  // A failure to write is shown and nothing is added.
  void NuevaConsulta();
  // Selecting a query loads it.
  void SelectQuery(int index);
  void AnteriorConsulta();
  void SiguienteConsulta();
  // "Renombrar"; a refused name is shown and false returned.
  bool Renombrar(int index, const std::string& name);
  // "Borrar Consulta"; false (the item stays) when the file cannot be deleted.
  bool BorrarConsulta(int index);

  // ---- acceptance ("Aceptar", Enter)
  // True when the dialog may close: the restriction message or a "no" to the question, or a
  // refused condition (shown), keep it open. On true, ConditionText() and Filters() hold what
  // the button uses.
  bool Aceptar();
  const std::string& ConditionText() const { return conditionText_; }
  // The prefix the conditions get: GStTabEmpr + "." when a column contains COD_EMPL.
  const std::string& TablePrefix() const { return prefix_; }

 private:
  bool AllEmpty() const;
  bool HasEmployeeColumn() const;
  bool HasColumnContaining(const char* text) const;

  std::vector<TArCampos> rows_;
  std::string dateFormat_;
  QbeDialogSettings settings_;
  QbeEmployeeFilters filters_;
  std::array<bool, 5> status_{};
  std::vector<std::string> sort_;
  std::unique_ptr<SavedQueryFolder> folder_;
  int selected_ = -1;
  std::string prefix_;
  std::string conditionText_;
  IPrompt& prompt_;
};

}  // namespace quorix

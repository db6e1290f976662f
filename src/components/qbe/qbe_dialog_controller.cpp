/*
 * Holds the dialog's working state and turns it into a condition text and a set of employee
 * filters. User actions edit the rows, the sort list, the status flags and the filters in memory;
 * saved queries replace the row conditions and the sort list as a whole. Aceptar then checks
 * everything, builds the results and reports whether the dialog may close. An empty date row is
 * stored as an empty string and its mask is produced only for display, so code that edits
 * conditions works on the stored text, not on CellText.
 */
#include "components/qbe/qbe_dialog_controller.h"

#include <algorithm>

#include "components/qbe/asignar_sql.h"
#include "components/qbe/condition_reader.h"
#include "components/qbe/qbe_date_format.h"
#include "components/qbe/qbe_operators.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/text.h"

namespace quorix {

// The initialisers run in the order the members are declared: rows_ and dateFormat_ are taken from
// `settings` before it is moved into settings_, and filters_ is copied from settings_ afterwards.
// Reordering the members in the class would read moved-from or unconstructed data. From here on
// the rows live in rows_, not in settings_.rows.
QbeDialogController::QbeDialogController(QbeDialogSettings settings, IPrompt& prompt)
    : rows_(std::move(settings.rows)),
      dateFormat_(settings.dateFormat),
      settings_(std::move(settings)),
      filters_(settings_.filters),
      prompt_(prompt) {
  // The kept letters become one flag per box, in the order of StatusBoxes; Aceptar turns the flags
  // back into letters.
  for (size_t i = 0; i < StatusBoxes().size(); ++i)
    status_[i] = filters_.FStValorIndicador.find(StatusBoxes()[i].letter) != std::string::npos;
  if (HasEmployeeColumn()) prefix_ = settings_.tabEmpr + ".";
  if (!settings_.savedQueries.empty())
    folder_ = std::make_unique<SavedQueryFolder>(settings_.savedQueries);
}

// A substring is enough, so an alias-qualified column such as E.COD_EMPL counts as well.
bool QbeDialogController::HasColumnContaining(const char* text) const {
  return std::any_of(rows_.begin(), rows_.end(), [&](const TArCampos& r) {
    return FindText(r.lStNombCampo, text) != std::string::npos;
  });
}

bool QbeDialogController::HasEmployeeColumn() const { return HasColumnContaining("COD_EMPL"); }

std::string QbeDialogController::CellText(int row) const {
  return ShowsPlaceholder(row) ? dateFormat_ : Row(row).lStValoCampo;
}

bool QbeDialogController::ShowsPlaceholder(int row) const {
  const TArCampos& r = Row(row);
  return r.lStTipoCampo == "D" && Trim(r.lStValoCampo).empty();
}

// A date row holding just the current mask is stored as empty. The mask of another format is kept
// as typed. A row out of range throws from at().
void QbeDialogController::SetCondition(int row, const std::string& text) {
  TArCampos& r = rows_.at(static_cast<size_t>(row));
  r.lStValoCampo =
      r.lStTipoCampo == "D" && SameText(Trim(text), dateFormat_) ? std::string() : text;
}

int QbeDialogController::Search(const std::string& text) const {
  if (text.empty()) return -1;
  for (int i = 0; i < RowCount(); ++i)
    if (FindText(Row(i).lStDescCampo, text) != std::string::npos) return i;
  return -1;
}

void QbeDialogController::ReplaceWithOperator(int row, int op) {
  SetCondition(row, QbeOperators().at(static_cast<size_t>(op)).code);
}

std::string QbeDialogController::AppendOperator(const std::string& current, int op) {
  return current + QbeOperators().at(static_cast<size_t>(op)).code;
}

// Starts from the stored condition, not from the cell's text, so "=" appended to an empty date row
// gives "=" and not the mask followed by "=".
void QbeDialogController::AppendOperator(int row, int op) {
  SetCondition(row, AppendOperator(Row(row).lStValoCampo, op));
}

void QbeDialogController::AppendColumn(int row) {
  SetCondition(row, Row(row).lStValoCampo + Row(row).lStNombCampo);
}

bool QbeDialogController::OpensDatePicker(int row) const { return Row(row).lStTipoCampo == "D"; }

// An empty row takes the bare date, 2024/03/15; a row already holding ">" becomes > '2024/03/15',
// quoted so that it can stand as an operand.
void QbeDialogController::PickDate(int row, TDateTime date) {
  const std::string text = FormatQbeDate(date, dateFormat_);
  const std::string& current = Row(row).lStValoCampo;
  if (Trim(current).empty() || SameText(Trim(current), dateFormat_)) {
    SetCondition(row, text);
  } else {
    SetCondition(row, current + " '" + text + "'");
  }
}

// The name must match a menu entry exactly, case included. Conditions already typed are not
// rewritten, and Aceptar reads them in the new format.
void QbeDialogController::SetDateFormat(const std::string& format) {
  const auto& formats = QbeDateFormats();
  if (std::find(formats.begin(), formats.end(), format) == formats.end())
    throw Error("Formato de fecha desconocido: " + format);
  dateFormat_ = format;
}

// The sort list and the selected query stay as they are. The letters in filters_ also stay until
// Aceptar rebuilds them from the flags.
void QbeDialogController::Limpiar() {
  for (TArCampos& r : rows_) r.lStValoCampo.clear();
  status_.fill(false);
  filters_.contract.fill({});
  filters_.personal.fill({});
  filters_.contractOn = filters_.personalOn = false;
}

// The direction plays no part in the comparison: with "NOM_EMPL - ASC" in the list, adding
// NOM_EMPL descending is refused, and SetSortDirection is the way to turn it round.
bool QbeDialogController::Ordenar(int row, bool descending) {
  const std::string& column = Row(row).lStNombCampo;
  const std::string head = CharLeft(column, 8);
  for (const std::string& entry : sort_)
    if (CharLeft(entry, 8) == head) return false;
  sort_.push_back(SortEntry(column, descending));
  return true;
}

std::string QbeDialogController::SortCaption(int index) const {
  const std::string& entry = sort_.at(static_cast<size_t>(index));
  std::string column;
  bool descending = false;
  if (!ReadSortEntry(entry, column, descending)) return entry;
  for (const TArCampos& r : rows_)
    if (SameText(r.lStNombCampo, column)) return SortEntry(r.lStDescCampo, descending);
  return entry;
}

// An entry that ReadSortEntry cannot split is left untouched.
void QbeDialogController::SetSortDirection(int index, bool descending) {
  std::string column;
  bool current = false;
  std::string& entry = sort_.at(static_cast<size_t>(index));
  if (ReadSortEntry(entry, column, current)) entry = SortEntry(column, descending);
}

int QbeDialogController::MoveSort(int index, int delta) {
  const int target = std::clamp(index + delta, 0, static_cast<int>(sort_.size()) - 1);
  if (index < 0 || index >= static_cast<int>(sort_.size())) return index;
  std::swap(sort_[static_cast<size_t>(index)], sort_[static_cast<size_t>(target)]);
  return target;
}

void QbeDialogController::RemoveSort(int index) {
  if (index >= 0 && index < static_cast<int>(sort_.size())) sort_.erase(sort_.begin() + index);
}

bool QbeDialogController::EmployeePageVisible() const {
  if (!settings_.permiteFiltro) return false;
  return settings_.readsNmContr || HasEmployeeColumn();
}
bool QbeDialogController::StatusBoxesVisible() const {
  return EmployeePageVisible() && !settings_.readsNmContr;
}
bool QbeDialogController::ContractGridVisible() const { return StatusBoxesVisible(); }
// With NM_CONTR read, this is the only part of the page shown. Without it, a COD_EMPL column
// brings the status boxes and the contract grid, and this grid too unless BI_EMPLE is read.
bool QbeDialogController::PersonalGridVisible() const {
  return EmployeePageVisible() && (settings_.readsNmContr || !settings_.readsBiEmple);
}

std::vector<std::string> QbeDialogController::QueryNames() const {
  return folder_ ? folder_->Names() : std::vector<std::string>{};
}

void QbeDialogController::NuevaConsulta() {
  if (!folder_) return;
  SavedQuery q;
  for (const TArCampos& r : rows_)
    if (!IsEmptyCondition(r, dateFormat_))
      q.conditions.emplace_back(r.lStNombCampo, r.lStValoCampo);
  q.order = sort_;
  try {
    const std::string name = folder_->Add(q);
    const auto names = folder_->Names();
    // The name list is sorted, so the new query need not be last and its place is looked up.
    selected_ = static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
  } catch (const Error& e) {
    ShowFailure(prompt_, e, kCaption);
  }
}

void QbeDialogController::SelectQuery(int index) {
  if (!folder_ || index < 0 || index >= static_cast<int>(folder_->Names().size())) return;
  SavedQuery q;
  try {
    // Loaded into a local first, so a failed read leaves the rows, the sort list and the selection
    // as they were.
    q = folder_->Load(folder_->Names()[static_cast<size_t>(index)]);
  } catch (const Error& e) {
    ShowFailure(prompt_, e, kCaption);
    return;
  }
  selected_ = index;
  // Rows the query does not mention end up empty, and saved columns that match no row are dropped.
  // If a column occurs twice, the later condition wins.
  for (TArCampos& r : rows_) {
    r.lStValoCampo.clear();
    for (const auto& [column, condition] : q.conditions) {
      if (!SameText(column, r.lStNombCampo)) continue;
      // An unfilled mask of another format reads as the current one: an empty date row.
      r.lStValoCampo = r.lStTipoCampo == "D" && IsDateMask(condition) ? std::string() : condition;
    }
  }
  // Taken over unchecked; AsignarSQL refuses an entry whose column is not among the rows when the
  // dialog is accepted.
  sort_ = q.order;
}

// Stops at the first query instead of wrapping round. With nothing selected, this and
// SiguienteConsulta both load the first one.
void QbeDialogController::AnteriorConsulta() {
  if (!folder_ || folder_->Names().empty()) return;
  SelectQuery(selected_ < 0 ? 0 : std::max(selected_ - 1, 0));
}

void QbeDialogController::SiguienteConsulta() {
  if (!folder_ || folder_->Names().empty()) return;
  const int last = static_cast<int>(folder_->Names().size()) - 1;
  SelectQuery(selected_ < 0 ? 0 : std::min(selected_ + 1, last));
}

bool QbeDialogController::Renombrar(int index, const std::string& name) {
  if (!folder_ || index < 0 || index >= static_cast<int>(folder_->Names().size())) return false;
  const std::string old = folder_->Names()[static_cast<size_t>(index)];
  try {
    folder_->Rename(old, name);
  } catch (const Error& e) {
    ShowFailure(prompt_, e, kCaption);
    return false;
  }
  // The rename can move the query within the sorted list, and the folder stores the name trimmed,
  // so the lookup trims it too.
  const auto names = folder_->Names();
  if (selected_ >= 0)
    selected_ = static_cast<int>(std::find(names.begin(), names.end(), Trim(name)) - names.begin());
  return true;
}

bool QbeDialogController::BorrarConsulta(int index) {
  if (!folder_ || index < 0 || index >= static_cast<int>(folder_->Names().size())) return false;
  if (!folder_->Remove(folder_->Names()[static_cast<size_t>(index)])) return false;
  // Keeps the selection on the same query: with 3 selected, deleting 1 makes it 2. The rows keep
  // their conditions even when the selected query goes.
  if (selected_ == index)
    selected_ = -1;
  else if (selected_ > index)
    --selected_;
  return true;
}

bool QbeDialogController::AllEmpty() const {
  return std::all_of(rows_.begin(), rows_.end(),
                     [&](const TArCampos& r) { return IsEmptyCondition(r, dateFormat_); });
}

// Works on a copy of the filters and commits it only after every condition has been read, so a
// refusal leaves filters_ as the user had it. ConditionText is meaningful only after a true
// result.
bool QbeDialogController::Aceptar() {
  const bool anyStatus = std::any_of(status_.begin(), status_.end(), [](bool b) { return b; });
  // Only row conditions lift the restriction; status boxes and the filter grids do not count here.
  if (settings_.restingir && AllEmpty()) {
    prompt_.ShowError(kRestringido, kCaption);
    return false;
  }
  if (!filters_.contractOn && !filters_.personalOn && !anyStatus && AllEmpty() &&
      !prompt_.AskYesNo(kConsultaTodos, kCaption))
    return false;

  QbeEmployeeFilters result = filters_;
  result.FStValorIndicador.clear();
  for (size_t i = 0; i < StatusBoxes().size(); ++i)
    if (status_[i]) result.FStValorIndicador += StatusBoxes()[i].letter;
  // A grid switched on without a usable value is stored as off and blank, so it adds no filter
  // later.
  if (result.contractOn && !result.ContractInUse()) {
    result.contractOn = false;
    result.contract.fill({});
  }
  if (result.personalOn && !result.PersonalInUse()) {
    result.personalOn = false;
    result.personal.fill({});
  }
  QbeSqlOptions options;
  // Must follow the rebuilding of the letters and the grid clean-up, because InUse reads both.
  // With an employee filter in use, the row conditions begin with "and" instead of "where".
  options.opensWhere = settings_.opensWhere && !result.InUse();
  options.dateFormat = dateFormat_;
  options.tablePrefix = prefix_;
  try {
    conditionText_ = AsignarSQL(rows_, sort_, options);
    // The filter values are read now too, so a refused one keeps the dialog open.
    for (size_t i = 0; result.contractOn && i < result.contract.size(); ++i)
      if (!Trim(result.contract[i]).empty())
        EmployeeFilter("NM_CONTR", ContractFilterRows()[i], result.contract[i], dateFormat_);
    for (size_t i = 0; result.personalOn && i < result.personal.size(); ++i)
      if (!Trim(result.personal[i]).empty())
        EmployeeFilter("BI_EMPLE", PersonalFilterRows()[i], result.personal[i], dateFormat_);
  } catch (const ConditionError& e) {
    ShowFailure(prompt_, e, kCaption);
    return false;
  }
  filters_ = std::move(result);
  return true;
}

}  // namespace quorix

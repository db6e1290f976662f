/*
 * Lets the user type new values for a list of fields and turns them into one parameterised Update
 * statement. The controller holds its own copy of the list and serves it to the dialog as a grid;
 * SpeedButton1Click checks the typed values and stores the resulting changes. The two FboGn
 * functions run the dialog and hand on those changes, one as text and list, the other as a
 * statement made by GroupUpdateStatement. Nothing is executed here: the caller binds the values
 * and runs the statement.
 */
#include "framework/group/gn_update.h"

#include "components/qbe/qbe_date_format.h"
#include "framework/group/group_statements.h"
#include "platform/error.h"
#include "platform/text.h"

namespace quorix {

namespace {

// Column names cannot be bound as parameters and go into the statement as text, so only ASCII
// letters, digits and underscores pass, with no digit first.
bool IsPlainName(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'))
      return false;
  return true;
}

Variant NumberValue(const std::string& text) {
  // Up to 17 characters without a point fit a 64-bit integer with room to spare. Longer texts and
  // those with a point become doubles, which cannot hold every digit of a very long number.
  if (text.find('.') == std::string::npos && text.size() < 18)
    return Variant(static_cast<long long>(StrToInt64(text)));
  return Variant(static_cast<double>(StrToFloat(text)));
}

}  // namespace

// Accepts one leading sign, digits and at most one point: "-12.5" and ".5" pass, while "", "-",
// "1.2.3", "1,5" and "1e5" do not.
bool IsGroupNumber(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  int digits = 0, points = 0;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9')
      ++digits;
    else if (text[i] == '.' && ++points == 1)
      continue;
    else
      return false;
  }
  return digits > 0;
}

GnUpdateController::GnUpdateController(std::vector<TArregloCampos> fields, std::string dateFormat,
                                       int year)
    : fields_(std::move(fields)), dateFormat_(std::move(dateFormat)), year_(year) {}

std::string GnUpdateController::Caption() const {
  std::string year = std::to_string(year_);
  if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
  return "Quorix " + year + " - Actualización en Grupo.";
}

std::string GnUpdateController::Cell(int column, int row) const {
  // Row 0 is the header, so grid row r shows fields_[r - 1]. Positions outside the grid give empty
  // text.
  if (column < 0 || column >= kColumnCount || row < 0 || row >= RowCount()) return {};
  if (row == 0) return kHeaders[column];
  const TArregloCampos& f = fields_[static_cast<size_t>(row - 1)];
  switch (column) {
    case 0: return f.lStDescCampo;
    case 1: return f.lStNombCampo;
    case 2: return f.lStTipoCampo;
    default: return f.lStValoCampo;
  }
}

void GnUpdateController::SetCell(int column, int row, const std::string& text) {
  if (row < 1 || row >= RowCount()) return;
  TArregloCampos& f = fields_[static_cast<size_t>(row - 1)];
  // Just the label and the value can be edited; text for the name or type column is ignored, which
  // keeps both as the dataset gave them. A changed label also shows up in Search and in the error
  // messages.
  if (column == 0) f.lStDescCampo = text;
  if (column == 3) f.lStValoCampo = text;
}

// Returns a grid row, not a list index: a match in the first field gives 1. Empty text matches the
// first field, and -1 means no label contains the text.
int GnUpdateController::Search(const std::string& text) const {
  const std::string wanted = LowerCase(text);
  for (size_t i = 0; i < fields_.size(); ++i)
    if (LowerCase(fields_[i].lStDescCampo).find(wanted) != std::string::npos)
      return static_cast<int>(i) + 1;
  return -1;
}

void GnUpdateController::SpeedButton1Click() {
  std::string pairs;
  std::vector<GroupChange> changes;
  for (const TArregloCampos& f : fields_) {
    // The test comes before trimming: an untouched field is left out, but a text field holding
    // just blanks is taken as a change to empty text.
    if (f.lStValoCampo.empty()) continue;
    const std::string name = Trim(f.lStNombCampo);
    const std::string value = Trim(f.lStValoCampo);
    GroupChange change{name, f.lStTipoCampo, value, Variant(value)};
    if (f.lStTipoCampo == "N") {
      if (!IsGroupNumber(value))
        throw Error("El valor del campo " + f.lStDescCampo + " debe ser un número: " + value);
      change.value = NumberValue(value);
    } else if (f.lStTipoCampo == "D") {
      TDateTime date;
      if (!ParseQbeDate(value, dateFormat_, date))
        throw Error("El valor del campo " + f.lStDescCampo + " debe ser una fecha (" + dateFormat_ +
                    "): " + value);
      change.value = Variant(date);
    }
    pairs += (pairs.empty() ? "" : ",") + name + "=" + value;
    changes.push_back(std::move(change));
  }
  if (pairs.empty()) throw Error(kNoChangesMessage);
  // Both results are stored after the last check, so a value that throws leaves those of an
  // earlier click as they were.
  fcAmposBloqueo_ = pairs;
  changes_ = std::move(changes);
}

bool FboGn_EstructurarCambios(IGnUpdateDialog& dialog,
                              const std::vector<TArregloCampos>& pArCamposUpdate,
                              std::string& pArCamposCambio, bool /*pBoUpperCase*/,
                              std::vector<GroupChange>* changes, const std::string& dateFormat,
                              int year) {
  GnUpdateController controller(pArCamposUpdate, dateFormat, year);
  const bool yes = dialog.Execute(controller);
  // The results are handed over whatever the dialog answered, so the caller has to look at the
  // return value before using them.
  pArCamposCambio = controller.FCAmposBloqueo();
  if (changes) *changes = controller.Changes();
  return yes;
}

std::string GroupUpdateStatement(const std::vector<GroupChange>& changes,
                                 const std::string& mainStatement, NamedValues& values) {
  values.clear();
  std::string set;
  for (const GroupChange& c : changes) {
    if (c.letter != "S" && c.letter != "D" && c.letter != "N") continue;
    if (!IsPlainName(c.field)) throw Error("El campo " + c.field + " no se puede actualizar");
    // Numbered by the values kept so far, so skipped changes leave no gap. Two kept fields NOM and
    // SAL use :PGU_1 and :PGU_2, and values holds the same names in the same order.
    const std::string marker = "PGU_" + std::to_string(values.size() + 1);
    set += (set.empty() ? "set " : ", ") + std::string(" ") + c.field + " = :" + marker;
    values.emplace_back(marker, c.value);
  }
  // Changes whose type letter is none of the three are skipped above. If no other is left, the
  // result is empty rather than an update that touches just the audit columns.
  if (set.empty()) return {};
  const UpdateTarget target = ReadUpdateTarget(mainStatement);
  // The three audit parameters are not added to values, so the caller must bind them separately.
  return "Update " + target.table + " " + set + ", ACT_USUA = :PST_COD_USUA" +
         ", ACT_HORA = :PDT_ACT_HORA" + ", ACT_ESTA = :PST_ACT_ESTA" + " " + target.condition;
}

int FboGn_EstructurarUpdate(IGnUpdateDialog& dialog,
                            const std::vector<TArregloCampos>& pArCamposUpdate,
                            TStringList& /*pArCamposBloqueo*/, bool /*pBoUpperCase*/,
                            const std::string& /*PStUsuario*/, std::string& pSQL,
                            const TClientDataSet& pQuery, NamedValues& values,
                            const std::string& dateFormat, int year) {
  // Cleared first, so that a return of 0, whether the dialog was not accepted or there was nothing
  // to set, comes with an empty statement and no values.
  pSQL.clear();
  values.clear();
  GnUpdateController controller(pArCamposUpdate, dateFormat, year);
  if (!dialog.Execute(controller)) return 0;
  pSQL = GroupUpdateStatement(controller.Changes(), pQuery.CommandText(), values);
  return pSQL.empty() ? 0 : 1;
}

}  // namespace quorix

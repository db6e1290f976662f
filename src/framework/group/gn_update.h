#pragma once
// The decisions of the group update dialog (TFrmGnUpdate): the grid of the updatable fields with
// an empty value column, the search over the labels, "Si" and "No", and the two modes: the
// changes as column=value pairs for the record-by-record update, and the update statement of the
// main dataset for the update by statement. The values a user types never become statement text:
// the statement carries one named marker per value, and the values travel beside it.

#include <string>
#include <utility>
#include <vector>

#include "data/client_dataset.h"
#include "data/string_list.h"
#include "framework/group/gn_estructura.h"
#include "platform/variant.h"

namespace quorix {

inline constexpr const char* kNoChangesMessage = "No Existen Modificaciones Para Actualizar!!!";

// A value typed for a field, as it is to be written.
struct GroupChange {
  std::string field;   // the field's name, trimmed
  std::string letter;  // its type letter
  std::string text;    // the value as typed, trimmed
  Variant value;       // a number for "N", a date for "D", the text otherwise
};

// Named values of a statement: marker name (without the colon), value.
using NamedValues = std::vector<std::pair<std::string, Variant>>;

class GnUpdateController {
 public:
  static constexpr int kColumnCount = 4;
  static constexpr int kColumnWidths[kColumnCount] = {226, 127, 42, 178};
  static constexpr const char* kHeaders[kColumnCount] = {"DESCRIPCION", "CAMPO", "TIPO", "VALOR"};

  // `dateFormat` is the one dates are typed in (the query button's); `year` is the session's
  // (the server's date).
  explicit GnUpdateController(std::vector<TArregloCampos> fields,
                              std::string dateFormat = "yyyy/mm/dd", int year = 0);

  // "Quorix " + the year in four digits + " - Actualización en Grupo.".
  std::string Caption() const;

  // The grid: a header row, then one row per field (label, name, type letter, value).
  int RowCount() const { return static_cast<int>(fields_.size()) + 1; }
  std::string Cell(int column, int row) const;
  // Only the label (0) and the value (3) take typed text; the others stay as they are.
  void SetCell(int column, int row, const std::string& text);
  // The columns "CAMPO" and "TIPO" cannot be selected.
  static bool CanSelect(int column) { return column != 1 && column != 2; }

  // The first data row whose label holds `text` (both in lower case), or -1.
  int Search(const std::string& text) const;

  // "Si": the pairs trimmed name + "=" + trimmed value of the rows with a value, in row order,
  // separated by ",", into FCAmposBloqueo. Throws Error(kNoChangesMessage) with no value, and an
  // Error naming the field for a number field whose value is no number or a date field whose
  // value is no date; the dialog stays open then.
  void SpeedButton1Click();
  const std::string& FCAmposBloqueo() const { return fcAmposBloqueo_; }
  // The changes "Si" accepted, in row order.
  const std::vector<GroupChange>& Changes() const { return changes_; }

 private:
  std::vector<TArregloCampos> fields_;
  std::string dateFormat_;
  int year_;
  std::string fcAmposBloqueo_;
  std::vector<GroupChange> changes_;
};

// Shows the dialog modally over the controller; true when it closed with "yes" (after an
// accepted "Si"), false for "No".
class IGnUpdateDialog {
 public:
  virtual ~IGnUpdateDialog() = default;
  virtual bool Execute(GnUpdateController& controller) = 0;
};

// `year` of the two modes is the session's, for the dialog's caption.
// The record-by-record mode: true when the user confirmed; `pArCamposCambio` gets the pairs and
// `changes` (when given) the changes themselves.
bool FboGn_EstructurarCambios(IGnUpdateDialog& dialog,
                              const std::vector<TArregloCampos>& pArCamposUpdate,
                              std::string& pArCamposCambio, bool pBoUpperCase,
                              std::vector<GroupChange>* changes = nullptr,
                              const std::string& dateFormat = "yyyy/mm/dd", int year = 0);

// The statement mode: 1 with the statement in `pSQL` and its values in `values`, 0 (both empty)
// when the user said "No" or no value is for a text, date or number field. The statement is
// "Update " + table + " set " + one " COLUMN = :PGU_n" per value + the three audit assignments +
// the main statement's condition. `pArCamposBloqueo`, `pBoUpperCase` and `PStUsuario` are accepted
// and not used. Throws Error for a field name that is not a plain column name.
int FboGn_EstructurarUpdate(IGnUpdateDialog& dialog,
                            const std::vector<TArregloCampos>& pArCamposUpdate,
                            TStringList& pArCamposBloqueo, bool pBoUpperCase,
                            const std::string& PStUsuario, std::string& pSQL,
                            const TClientDataSet& pQuery, NamedValues& values,
                            const std::string& dateFormat = "yyyy/mm/dd", int year = 0);

// The update statement of the changes over the main statement (the statement mode's step 2 on).
// Empty when no change is for a text, date or number field.
std::string GroupUpdateStatement(const std::vector<GroupChange>& changes,
                                 const std::string& mainStatement, NamedValues& values);

// True for an optional sign, digits and at most one decimal point (at least one digit).
bool IsGroupNumber(const std::string& text);

}  // namespace quorix

/*
 * Builds the SQL conditions that tie a client's row to its session by company, by a note's author
 * or by the note a detail belongs to. VisibleRowRules decides per table; the joined condition and
 * the list of guarded tables are derived from it, so a rule added there reaches them too. The row
 * prefix is pasted into the SQL as given and must bring its own dot.
 */
#include "server/row_rules.h"

#include <set>

#include "server/schema.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

bool Is(std::string_view table, const char* name) { return sqltext::EqualsNoCase(table, name); }

}  // namespace

std::vector<RowRule> VisibleRowRules(std::string_view table, const std::string& row) {
  std::vector<RowRule> rules;
  if (IsCompanyTable(table))
    rules.push_back({"quorix_company(" + row + "COD_EMPR)",
                     "El usuario no tiene acceso a la empresa del registro"});
  // A personal note is its author's; a generic one ("G") every user's.
  if (Is(table, "GN_NOTAS"))
    rules.push_back(
        {"(UPPER(" + row + "TIP_ALER) = 'G' OR UPPER(" + row + "USU_NOTA) = UPPER(quorix_user()))",
         "La nota personal de otro usuario no se puede ver ni modificar"});
  // A note's files and linked employees go with the note (GN_NOTAS names the notes the user may
  // see).
  if (Is(table, "GN_NFILE") || Is(table, "GN_CONOT"))
    rules.push_back({"EXISTS (SELECT 1 FROM GN_NOTAS QZ_NOTA WHERE QZ_NOTA.FOR_NOTA = " + row +
                         "FOR_NOTA AND QZ_NOTA.RMT_NOTA = " + row + "RMT_NOTA)",
                     "Los detalles de la nota personal de otro usuario no se pueden ver ni "
                     "modificar"});
  // Rules add up: GN_CONOT has a COD_EMPR and hangs on a note, so it gets the company rule and
  // then the note rule.
  return rules;
}

std::string VisibleRowCondition(std::string_view table, const std::string& row) {
  std::string condition;
  // A condition that contains an OR must bring its own parentheses, as the GN_NOTAS one does, or
  // the AND would bind to only half of it.
  for (const RowRule& rule : VisibleRowRules(table, row))
    condition += (condition.empty() ? "" : " AND ") + rule.condition;
  return condition;
}

bool IsRowGuardedTable(std::string_view table) {
  // Built once, on the first call. The catalog spells its names in upper case, so only the
  // argument needs raising.
  static const std::set<std::string> guarded = [] {
    std::set<std::string> names;
    for (const std::string& name : RowGuardedTableNames()) names.insert(name);
    return names;
  }();
  return guarded.count(sqltext::Upper(table)) > 0;
}

std::vector<std::string> RowGuardedTableNames() {
  std::vector<std::string> names;
  // The empty prefix is enough here, since only the presence of a rule is asked.
  for (const TableDef& t : Catalog())
    if (t.clientTable && !t.view && !VisibleRowRules(t.name, "").empty()) names.push_back(t.name);
  return names;
}

std::string AuthorColumn(std::string_view table) {
  if (Is(table, "GN_NOTAS")) return "USU_NOTA";
  if (Is(table, "GN_LOGBO")) return "LOG_USUA";
  return {};
}

RowRule AuthorRule(std::string_view table, const std::string& row) {
  const std::string column = AuthorColumn(table);
  if (column.empty()) return {};
  // For GN_LOGBO and "NEW." this gives UPPER(NEW.LOG_USUA) = UPPER(quorix_user()).
  return {"UPPER(" + row + column + ") = UPPER(quorix_user())",
          "El registro se escribe a nombre del usuario de la sesión"};
}

}  // namespace quorix

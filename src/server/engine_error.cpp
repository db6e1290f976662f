/*
 * Turns an engine failure into the Spanish message a client receives. An EngineError starts with
 * the general message of its kind; ForChange then makes a more exact copy once the failed change
 * is known. For a broken relation it uses the constraint's name if the engine gave one, and
 * otherwise counts parent and dependent rows through the database. Whatever cannot be determined
 * falls back to the message the error already had.
 */
#include "server/engine_error.h"

#include "server/database.h"
#include "server/schema.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

using sqltext::Join;

// Only Raised, TimeLimit and Cancelled pass the fault's text on, because the server wrote it. The
// other kinds use fixed words, adding at most a column or constraint name.
std::string KindMessage(const EngineFault& f) {
  switch (f.kind) {
    case EngineFailure::UniqueKey: return "Ya existe un registro con la misma clave";
    case EngineFailure::Relation:
      return "El registro no cumple la relación con otra tabla: falta el registro del que "
             "depende, o hay registros que dependen de él";
    case EngineFailure::Required:
      return f.column.empty() ? "Falta el valor de un campo obligatorio"
                              : "Falta el valor del campo obligatorio " + f.column;
    case EngineFailure::Check:
      return "El registro no cumple una regla de la tabla" +
             (f.constraint.empty() ? std::string() : " (" + f.constraint + ")");
    case EngineFailure::Raised:
    case EngineFailure::TimeLimit:
    case EngineFailure::Cancelled: return f.text;
    case EngineFailure::Syntax: return "La sentencia tiene un error de sintaxis";
    case EngineFailure::UnknownName:
      return "La sentencia nombra una tabla, una columna o una función que no existe";
    case EngineFailure::Refused:
      return "El usuario no tiene permiso para esta operación sobre la tabla o la empresa del "
             "registro";
    case EngineFailure::BadValue: return "Un valor no es válido para su campo o su operación";
    case EngineFailure::Busy:
      return "La base de datos está ocupada por otra operación; intente de nuevo";
    // Leaves the switch for the general message below, which also serves a value outside the
    // enumerators.
    case EngineFailure::Other: break;
  }
  return "La base de datos no pudo ejecutar la sentencia";
}

// The value of `column` in a row: the value written, else the one read.
bool ValueOf(const FailedChange& change, const std::string& column, Variant& value) {
  // New values are searched first, so an update is judged by what it writes. An empty value means
  // the column was not written and the search goes on to the old values; a written null ends it
  // with false, even if the old value was 5, because a null key refers to no parent.
  for (const auto* values : {&change.newValues, &change.oldValues}) {
    for (const auto& [name, v] : *values) {
      if (sqltext::EqualsNoCase(name, column) && !v.IsEmpty()) {
        value = v;
        return !v.IsNull();
      }
    }
  }
  return false;
}

// Dependent rows still point to the key as it was before the change, so the new values are not
// consulted.
bool OldValueOf(const FailedChange& change, const std::string& column, Variant& value) {
  for (const auto& [name, v] : change.oldValues) {
    if (sqltext::EqualsNoCase(name, column) && !v.IsEmptyOrNull()) {
      value = v;
      return true;
    }
  }
  return false;
}

// The number of rows of `table` whose `columns` hold `values`; -1 when it cannot be told.
int64_t CountRows(Database* db, const std::string& table, const std::vector<std::string>& columns,
                  const std::vector<Variant>& values) {
  // The answer -1 is neither 0 nor above 0, so LacksParent and HasDependents both read it as "not
  // shown" and no relation is blamed on a guess.
  if (!db || values.size() != columns.size()) return -1;
  std::vector<std::string> match;
  for (const std::string& c : columns) match.push_back(c + " = ?");
  try {
    const QueryResult r =
        db->Query("SELECT COUNT(*) FROM " + table + " WHERE " + Join(match, " AND "), values);
    return r.rows.empty() ? -1 : r.rows[0][0].AsInt64();
  } catch (const Error&) {
    // A failing count must not replace the failure being explained, so its error ends here.
    return -1;
  }
}

// True when the row the change writes names no parent row of `r`.
bool LacksParent(const RelationDef& r, const FailedChange& change, Database* db) {
  // The values are collected in the order of r.columns, which CountRows pairs with parentColumns.
  // One missing or null part is enough to return false without a query.
  std::vector<Variant> values;
  for (const std::string& c : r.columns) {
    Variant v;
    if (!ValueOf(change, c, v)) return false;
    values.push_back(v);
  }
  return CountRows(db, r.parent, r.parentColumns, values) == 0;
}

// True when rows of `r` depend on the row the change was read with.
bool HasDependents(const RelationDef& r, const FailedChange& change, Database* db) {
  // The mirror of LacksParent: the old key of the changed row is looked for in the child table's
  // columns.
  std::vector<Variant> values;
  for (const std::string& c : r.parentColumns) {
    Variant v;
    if (!OldValueOf(change, c, v)) return false;
    values.push_back(v);
  }
  return CountRows(db, r.table, r.columns, values) > 0;
}

// Keeps the relations for which the test holds, in their given order, so that a message can name
// several at once.
std::vector<const RelationDef*> Matching(const std::vector<const RelationDef*>& relations,
                                         bool (*holds)(const RelationDef&, const FailedChange&,
                                                       Database*),
                                         const FailedChange& change, Database* db) {
  std::vector<const RelationDef*> found;
  for (const RelationDef* r : relations)
    if (holds(*r, change, db)) found.push_back(r);
  return found;
}

// Commas separate the columns of one key and semicolons the relations: keys {A, B} and {C} end the
// message with "(A, B; C)".
std::string MissingParentMessage(const std::vector<const RelationDef*>& relations) {
  std::vector<std::string> what, columns;
  for (const RelationDef* r : relations) {
    what.push_back(r->parentWords);
    columns.push_back(Join(r->columns, ", "));
  }
  return "No existe " + Join(what, " o ") + " del registro (" + Join(columns, "; ") + ")";
}

// Names the child tables, not columns. Any kind but Delete is worded as a change of key, so an
// insert should not come here.
std::string DependentsMessage(const std::vector<const RelationDef*>& relations,
                              FailedChange::Kind kind) {
  std::vector<std::string> what, tables;
  for (const RelationDef* r : relations) {
    what.push_back(r->rowsWords);
    tables.push_back(r->table);
  }
  return std::string(kind == FailedChange::Kind::Delete ? "No se puede eliminar el registro"
                                                        : "No se puede cambiar la clave del "
                                                          "registro") +
         ": tiene " + Join(what, " o ") + " que dependen de él (" + Join(tables, ", ") + ")";
}

// The message of a broken relation for the change, or empty when it cannot be told.
std::string RelationMessage(const EngineFault& f, const FailedChange& change, Database* db) {
  using Kind = FailedChange::Kind;
  // For an update, the changed table being the relation's own means the row lacks its parent;
  // otherwise its dependents broke it. A table related to itself therefore counts as the child on
  // update and as the parent on delete.
  if (const RelationDef* r = FindRelation(f.constraint)) {
    // The engine names the relation; the change tells which side of it broke.
    const bool parentSide =
        change.kind == Kind::Delete ||
        (change.kind == Kind::Update && !sqltext::EqualsNoCase(r->table, change.table));
    return parentSide ? DependentsMessage({r}, change.kind) : MissingParentMessage({r});
  }
  // A delete cannot lack a parent and an insert cannot leave dependents behind, so that side stays
  // empty for them. Only an update looks at both.
  const std::vector<const RelationDef*> parents =
      change.kind == Kind::Delete ? std::vector<const RelationDef*>{} : RelationsOf(change.table);
  const std::vector<const RelationDef*> dependents =
      change.kind == Kind::Insert ? std::vector<const RelationDef*>{} : DependentsOf(change.table);
  // Missing parents are looked for first, so dependents are reported only when no parent is known
  // to be missing.
  const auto lacking = Matching(parents, &LacksParent, change, db);
  if (!lacking.empty()) return MissingParentMessage(lacking);
  const auto depending = Matching(dependents, &HasDependents, change, db);
  if (!depending.empty()) return DependentsMessage(depending, change.kind);
  // Without the row (a statement), every relation the change may break is named.
  if (dependents.empty() && !parents.empty()) return MissingParentMessage(parents);
  // An update of a table with relations on both sides gets past these two tests, and the empty
  // result leaves the general message in place.
  if (parents.empty() && !dependents.empty()) return DependentsMessage(dependents, change.kind);
  return {};
}

}  // namespace

// The fault is copied, not moved, into the first argument: arguments are evaluated in no fixed
// order, and KindMessage must still find it whole.
EngineError::EngineError(EngineFault fault, std::string statement)
    : EngineError(fault, KindMessage(fault), std::move(statement)) {}

EngineError::EngineError(EngineFault fault, const std::string& message, std::string statement)
    : DatabaseError(message, std::move(statement)), fault_(std::move(fault)) {}

// This error stays as it is; the result carries the same fault and statement with a new message. A
// duplicate in a table with key A, B adds " (A, B)" to the general text. Other kinds, and a table
// not found in the catalog, keep the current message.
EngineError EngineError::ForChange(const FailedChange& change, Database* db) const {
  std::string message;
  if (fault_.kind == EngineFailure::UniqueKey) {
    const TableDef* table = FindTable(change.table);
    if (table && !table->primaryKey.empty())
      message = KindMessage(fault_) + " (" + Join(table->primaryKey, ", ") + ")";
  } else if (fault_.kind == EngineFailure::Relation) {
    message = RelationMessage(fault_, change, db);
  }
  return EngineError(fault_, message.empty() ? std::string(what()) : message, Statement());
}

}  // namespace quorix

/*
 * Decides which table a delta may change and which of its fields feed that table's columns. The
 * table is settled first, from the delta, the provider or the statement, and refused when clients
 * may not write it. Fields are then matched by the statement's reported column origins, or by name
 * when the origins cannot be used and no other table is read. Both entry points finish by dropping
 * repeated columns, so a column has one source field.
 */
#include "server/delta_target.h"

#include <set>

#include "platform/error.h"
#include "server/database.h"
#include "server/providers.h"
#include "server/schema.h"
#include "server/sql_text.h"
#include "server/statement_policy.h"

namespace quorix {

namespace {

bool ReadsTable(const ClientStatement& statement, const std::string& table) {
  for (const std::string& t : statement.tables)
    if (sqltext::EqualsNoCase(t, table)) return true;
  return false;
}

// The table the delta names, else the provider's, else the one table the statement reads.
const TableDef& TargetTable(const Provider& provider, const ClientStatement* statement,
                            const Delta& delta) {
  const std::string named = sqltext::Upper(sqltext::Trim(delta.mainTable));
  std::string name = named;
  if (!named.empty()) {
    const TableDef* table = FindTable(named);
    if (!table || !table->clientTable) throw Error("La tabla principal " + named + " no existe");
    // An empty provider table means no restriction, so the delta's own name then stands unless the
    // statement does not read it.
    if (*provider.mainTable && !sqltext::EqualsNoCase(provider.mainTable, named))
      throw Error("El proveedor " + std::string(provider.name) + " solo modifica la tabla " +
                  provider.mainTable);
    if (statement && !ReadsTable(*statement, named))
      throw Error("La tabla principal " + named + " no está en la sentencia del conjunto de datos");
  } else {
    name = provider.mainTable;
    if (name.empty() && statement) {
      // The set folds repeats, so a table listed twice still counts as one candidate; with two
      // different tables the name stays empty and the change is refused below.
      std::set<std::string> tables(statement->tables.begin(), statement->tables.end());
      if (tables.size() == 1) name = *tables.begin();
    }
  }
  const TableDef* table = name.empty() ? nullptr : FindTable(name);
  if (!table || !table->clientTable)
    throw Error("No se pudo determinar la tabla principal de los cambios del proveedor " +
                std::string(provider.name));
  if (!table->clientWritable)
    throw Error("La tabla " + table->name + " solo se modifica desde la administración");
  return *table;
}

// Where each column of the statement comes from, or false when that cannot be learnt.
bool StatementOrigins(Database& db, const ClientStatement& statement,
                      std::vector<ColumnOrigin>& origins) {
  if (statement.kind != StatementKind::Select) return false;
  // Only the column origins are wanted, so nulls fill the markers and the outer WHERE 1 = 0
  // returns no rows.
  const std::vector<Variant> nulls(statement.params.size(), Variant::Null());
  // The savepoint lets a failed probe be undone without giving up the work the caller already has
  // in its transaction.
  db.Savepoint("qz_origins");
  try {
    QueryResult r;
    {
      ClientScope client(db);
      r = db.Query("SELECT * FROM (" + statement.sql + ") qz_origins WHERE 1 = 0", nulls);
    }
    db.ReleaseSavepoint("qz_origins");
    origins = std::move(r.origins);
    return true;
  } catch (const Error&) {
    db.RollbackToSavepoint("qz_origins");
    return false;
  }
}

// A column held by several fields is written from the first of them only.
void KeepFirstOfEachColumn(DeltaTarget& target) {
  // Columns compare by pointer: for fields holding A, B, A the third entry becomes nullptr, and
  // entries that are already nullptr are passed over.
  for (size_t i = 0; i < target.columns.size(); ++i) {
    for (size_t j = 0; j < i && target.columns[i]; ++j)
      if (target.columns[j] == target.columns[i]) target.columns[i] = nullptr;
  }
}

}  // namespace

// An unknown column or a missing table leaves c null, so the loop is skipped and -1 results.
int DeltaTarget::Field(const std::string& column) const {
  const ColumnDef* c = table ? table->FindColumn(column) : nullptr;
  for (size_t i = 0; c && i < columns.size(); ++i)
    if (columns[i] == c) return static_cast<int>(i);
  return -1;
}

DeltaTarget ResolveDeltaTarget(Database& db, const Provider& provider,
                               const ClientStatement* statement, const Delta& delta) {
  DeltaTarget target;
  target.table = &TargetTable(provider, statement, delta);
  const TableDef& table = *target.table;
  target.columns.assign(delta.fields.size(), nullptr);

  // By the statement's column origins, when the delta's fields are the statement's columns (a
  // view's columns come from the tables beneath it, so a view goes by name).
  std::vector<ColumnOrigin> origins;
  // Origins and fields pair up by position, so a differing count makes the origins unusable and
  // sends the work to the name branch.
  if (statement && !table.view && StatementOrigins(db, *statement, origins) &&
      origins.size() == delta.fields.size()) {
    for (size_t i = 0; i < origins.size(); ++i) {
      // Both table and column must agree: a joined table's column, or one whose field name differs
      // from the source column, keeps its nullptr.
      if (sqltext::EqualsNoCase(origins[i].table, table.name) &&
          sqltext::EqualsNoCase(origins[i].column, delta.fields[i].name))
        target.columns[i] = table.FindColumn(origins[i].column);
    }
  } else {
    // Else by name, which is only sound when the statement reads no other table.
    if (statement) {
      for (const std::string& t : statement->tables)
        if (!sqltext::EqualsNoCase(t, table.name))
          throw Error("No se pudo determinar el origen de los campos de la tabla " + table.name);
    }
    for (size_t i = 0; i < delta.fields.size(); ++i)
      target.columns[i] = table.FindColumn(delta.fields[i].name);
  }
  KeepFirstOfEachColumn(target);
  return target;
}

DeltaTarget CompanionTarget(const Delta& companion, const std::string& mainTable) {
  const TableDef* table = FindTable(sqltext::Trim(companion.mainTable));
  if (!table || !table->clientTable)
    throw Error("No se pudo determinar la tabla de los cambios que acompañan a " + mainTable);
  if (!table->clientWritable)
    throw Error("La tabla " + table->name + " solo se modifica desde la administración");
  DeltaTarget target;
  target.table = table;
  for (const FieldDef& f : companion.fields) target.columns.push_back(table->FindColumn(f.name));
  KeepFirstOfEachColumn(target);
  return target;
}

}  // namespace quorix

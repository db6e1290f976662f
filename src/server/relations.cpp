/*
 * Finds rows whose parent row is missing and puts the catalog's relations on a live database. One
 * FROM and WHERE text, built from a relation's column pairs, serves the operator's report, the
 * migration step and the later validation, so they agree on what a broken row is. AddRelations
 * makes the constraints first, then checks each relation and logs the broken ones.
 * ValidateRelations repeats the check later for constraints PostgreSQL still holds as not valid.
 */
#include "server/relations.h"

#include "platform/error.h"
#include "platform/log.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

using sqltext::Join;

// The columns that name a row of the relation's table: its primary key.
const std::vector<std::string>& RowKey(const RelationDef& r) {
  // A table without a primary key in the catalog falls back to the relation's own columns, so a
  // broken row can still be named.
  const TableDef* table = FindTable(r.table);
  return table && !table->primaryKey.empty() ? table->primaryKey : r.columns;
}

// FROM and WHERE of the rows of `r` whose columns are all set and name no parent row.
std::string BrokenRowsFrom(const RelationDef& r) {
  // Column i pairs with parent column i, so both lists must have the same length. A null in one of
  // the columns takes the row out of the check, as a foreign key does by default: an NM_NIVEL node
  // with a null RMT_PADR is not broken.
  std::vector<std::string> set, match;
  for (size_t i = 0; i < r.columns.size(); ++i) {
    set.push_back("c." + r.columns[i] + " IS NOT NULL");
    match.push_back("p." + r.parentColumns[i] + " = c." + r.columns[i]);
  }
  return " FROM " + r.table + " c WHERE " + Join(set, " AND ") + " AND NOT EXISTS (SELECT 1 FROM " +
         r.parent + " p WHERE " + Join(match, " AND ") + ")";
}

BrokenRelation Check(Database& db, const RelationDef& r, size_t maxKeys) {
  BrokenRelation broken;
  // The result points at the caller's definition, so `r` must outlive it; the entries of
  // Relations() do.
  broken.relation = &r;
  const QueryResult count = db.Query("SELECT COUNT(*)" + BrokenRowsFrom(r));
  broken.rows = count.rows.empty() ? 0 : count.rows[0][0].AsInt64();
  // With maxKeys 0 the caller asks only whether the relation holds, and the second query is saved.
  if (broken.rows == 0 || maxKeys == 0) return broken;
  const std::vector<std::string>& key = RowKey(r);
  std::vector<std::string> columns;
  for (const std::string& k : key) columns.push_back("c." + k);
  // Without the ORDER BY the engine could pick other rows for the LIMIT on each run.
  const QueryResult rows =
      db.Query("SELECT " + Join(columns, ", ") + BrokenRowsFrom(r) + " ORDER BY " +
               Join(columns, ", ") + " LIMIT " + std::to_string(maxKeys));
  for (const std::vector<Variant>& row : rows.rows) {
    std::vector<std::string> items;
    for (size_t i = 0; i < key.size(); ++i)
      items.push_back(key[i] + "=" + sqltext::Trim(VarToStr(row[i])));
    broken.keys.push_back(Join(items, " "));
  }
  return broken;
}

void LogBroken(const BrokenRelation& broken) {
  const std::string rows = std::to_string(broken.rows);
  const std::string keys = Join(broken.keys, "; ");
  Log(LogLevel::Warning, "relation-broken",
      {{"relation", broken.relation->name},
       {"table", broken.relation->table},
       {"rows", rows},
       {"keys", keys}});
}

// The relations of the version whose rows are in `table`.
std::vector<const RelationDef*> RelationsOfVersion(const std::string& table, int version) {
  std::vector<const RelationDef*> found;
  for (const RelationDef* r : RelationsOf(table))
    if (r->since == version) found.push_back(r);
  return found;
}

// Rebuilds a SQLite table with the constraints of `relations` added to its own statement: a new
// table takes its rows, and the old one's indexes, triggers and planner figures.
void RebuildSqliteTable(Database& db, const std::string& table,
                        const std::vector<const RelationDef*>& relations) {
  const QueryResult create =
      db.Query("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?", {Variant(table)});
  if (create.rows.empty()) throw DatabaseError("No existe la tabla " + table);
  const std::string sql = create.rows[0][0].AsString();
  // The first opening and the last closing parenthesis enclose the whole column list, even when
  // types such as VARCHAR(50) bring their own.
  const size_t open = sql.find('('), close = sql.rfind(')');
  std::vector<std::string> parts{sql.substr(open + 1, close - open - 1)};
  for (const RelationDef* r : relations)
    parts.push_back("\n  " + db.GetDialect().RelationConstraint(*r));
  const std::string rebuilt = "QZ_NEW_" + table;
  // Read before the drop, which takes indexes and triggers along. Indexes SQLite makes itself for
  // keys have a null sql and come back with the CREATE TABLE.
  const QueryResult kept =
      db.Query("SELECT sql FROM sqlite_schema WHERE tbl_name = ? AND type IN ('index', 'trigger') "
               "AND sql IS NOT NULL",
               {Variant(table)});
  QueryResult figures;
  // sqlite_stat1 exists only after an ANALYZE, and querying a missing table would fail.
  if (!db.Query("SELECT name FROM sqlite_schema WHERE name = 'sqlite_stat1'").rows.empty())
    figures = db.Query("SELECT idx, stat FROM sqlite_stat1 WHERE tbl = ?", {Variant(table)});

  db.ExecuteScript("CREATE TABLE " + rebuilt + " (" + Join(parts, ",") + "\n)");
  // SELECT * copies by position, which fits because the new column list is the old one in the same
  // order.
  db.ExecuteScript("INSERT INTO " + rebuilt + " SELECT * FROM " + table);
  db.ExecuteScript("DROP TABLE " + table);
  db.ExecuteScript("ALTER TABLE " + rebuilt + " RENAME TO " + table);
  // These statements name the table by its final name, so they wait for the rename; the row copy
  // has also fired no trigger by then.
  for (const std::vector<Variant>& row : kept.rows) db.ExecuteScript(row[0].AsString());
  for (const std::vector<Variant>& row : figures.rows)
    db.Execute("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?, ?, ?)",
               {Variant(table), row[0], row[1]});
  // This form of ANALYZE gathers nothing: it makes SQLite load the restored figures.
  if (!figures.rows.empty()) db.ExecuteScript("ANALYZE sqlite_schema");
}

}  // namespace

std::vector<BrokenRelation> FindBrokenRelations(Database& db, size_t maxKeys) {
  std::vector<BrokenRelation> found;
  for (const RelationDef& r : Relations()) {
    BrokenRelation broken = Check(db, r, maxKeys);
    if (broken.rows > 0) found.push_back(std::move(broken));
  }
  return found;
}

std::string DescribeBrokenRelation(const BrokenRelation& broken) {
  const RelationDef& r = *broken.relation;
  std::string line = "La relación " + r.name + " no se cumple en " + std::to_string(broken.rows) +
                     (broken.rows == 1 ? " fila de " : " filas de ") + r.table + " (falta " +
                     r.parentWords + " en " + r.parent + ")";
  if (!broken.keys.empty()) line += ": " + Join(broken.keys, "; ");
  // With 25 broken rows and 20 keys the line ends in "; ..."; with one row and its key it does
  // not.
  if (static_cast<int64_t>(broken.keys.size()) < broken.rows) line += "; ...";
  return line;
}

std::vector<const RelationDef*> ValidateRelations(Database& db) {
  std::vector<const RelationDef*> validated;
  if (db.GetDialect().GetKind() != Dialect::Kind::Postgres) return validated;
  const QueryResult pending =
      db.Query("SELECT conname FROM pg_constraint WHERE contype = 'f' AND NOT convalidated AND "
               "connamespace = current_schema()::regnamespace");
  for (const std::vector<Variant>& row : pending.rows) {
    const RelationDef* r = FindRelation(row[0].AsString());
    // Validating a constraint that rows still break would raise an error, so the count comes
    // first. A foreign key the catalog does not name is passed over.
    if (!r || Check(db, *r, 0).rows > 0) continue;
    db.ExecuteScript(db.GetDialect().ValidateRelation(*r));
    validated.push_back(r);
  }
  return validated;
}

void AddRelations(Database& db, int version) {
  const Dialect& dialect = db.GetDialect();
  std::vector<const RelationDef*> added;
  if (dialect.GetKind() == Dialect::Kind::Sqlite) {
    // A table is rebuilt once with all its relations of this version: if both relations of
    // GN_CONOT belong to it, the first one rebuilds and the second only joins `added`.
    std::vector<std::string> rebuilt;
    for (const RelationDef& r : Relations()) {
      if (r.since != version) continue;
      added.push_back(&r);
      bool done = false;
      for (const std::string& t : rebuilt) done = done || t == r.table;
      if (done) continue;
      RebuildSqliteTable(db, r.table, RelationsOfVersion(r.table, version));
      rebuilt.push_back(r.table);
    }
  } else {
    for (const RelationDef& r : Relations()) {
      if (r.since != version) continue;
      db.ExecuteScript(dialect.AddRelation(r));
      added.push_back(&r);
    }
  }
  for (const RelationDef* r : added) {
    const BrokenRelation broken = Check(db, *r, 20);
    if (broken.rows > 0)
      LogBroken(broken);
    else if (dialect.GetKind() == Dialect::Kind::Postgres)
      db.ExecuteScript(dialect.ValidateRelation(*r));
  }
}

}  // namespace quorix

/*
 * Runs a local SQLite statement and, where possible, writes edited rows straight back.
 * InternalOpen reads the whole result into a packet and then decides whether the query is live,
 * leaving the target table in table_ and its key in keyColumns_. WriteRecord depends on both, so
 * it works only after a successful open; it builds one INSERT, UPDATE or DELETE per record.
 * Changing the SQL lines closes the query, which clears table_ and so ends the live state.
 */
#include "data/s_query.h"

#include <strings.h>

#include "data/s_database.h"
#include "data/sqlite_values.h"
#include "platform/error.h"

namespace quorix {

namespace {

// Doubles inner quotes so that a name cannot end the identifier early: a"b becomes "a""b".
std::string Quote(const std::string& identifier) {
  std::string out = "\"";
  for (char c : identifier) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

SQuery::SQuery(std::string name) : TDataSet(std::move(name)) {
  sql_.OnChange = [this] {
    Close();
    params_.RebuildFrom(sql_.Text());
  };
}

SDatabase& SQuery::Db() const {
  if (!database_) throw DatabaseError("La consulta no tiene base de datos");
  return *database_;
}

int SQuery::ExecSQL() {
  // If the call throws, rowsAffected_ keeps the count of the previous run.
  rowsAffected_ = Db().ExecSQL(sql_.Text(), params_);
  return rowsAffected_;
}

DataPacket SQuery::InternalOpen() {
  const std::string statement = sql_.Text();
  sqlite3* db = Db().Handle();
  sqlite::Statement stmt(sqlite::Prepare(db, statement));
  sqlite::BindParams(stmt.get(), params_);
  const int columns = sqlite3_column_count(stmt.get());
  // Checked before the first step, so an UPDATE or DELETE opened by mistake is rejected without
  // having run.
  if (columns == 0) throw DatabaseError("The statement returns no rows; use ExecSQL", statement);

  DataPacket packet;
  std::string origin;  // the one table every column comes from, if any
  bool oneTable = true;
  for (int c = 0; c < columns; ++c) {
    FieldDef f;
    f.name = sqlite3_column_name(stmt.get(), c);
    f.type = sqlite::TypeFromDeclaration(sqlite3_column_decltype(stmt.get(), c), &f.size);
    const char* table = sqlite3_column_table_name(stmt.get(), c);
    // SQLite gives no table name for an expression. Columns from tables A and B, or from A plus
    // COUNT(*), therefore clear oneTable, and it stays cleared for the rest of the loop.
    if (!table || (!origin.empty() && origin != table))
      oneTable = false;
    else
      origin = table;
    packet.fields.push_back(std::move(f));
  }
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    std::vector<Variant> row;
    row.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      FieldDef& f = packet.fields[static_cast<size_t>(c)];
      // A NULL decides nothing, so the type stays Unknown until a row brings a value; from then on
      // it is fixed for the column.
      if (f.type == FieldType::Unknown) {  // an expression: the first value decides
        switch (sqlite3_column_type(stmt.get(), c)) {
          case SQLITE_INTEGER: f.type = FieldType::LargeInt; break;
          case SQLITE_FLOAT: f.type = FieldType::Float; break;
          case SQLITE_BLOB: f.type = FieldType::Blob; break;
          case SQLITE_TEXT: f.type = FieldType::Memo; break;
          default: break;
        }
      }
      row.push_back(sqlite::ColumnValue(stmt.get(), c, f.type));
    }
    packet.rows.push_back(std::move(row));
  }
  // The loop also ends on an error, so anything but SQLITE_DONE means the rows are incomplete and
  // must not be returned.
  if (rc != SQLITE_DONE) sqlite::Fail(db, statement);
  for (auto& f : packet.fields)
    if (f.type == FieldType::Unknown) f.type = FieldType::Memo;

  table_.clear();
  keyColumns_.clear();
  // SMainTable wins over the detected table, which lets a join be live as long as the check below
  // finds each column name in that table.
  const std::string table = !SMainTable.empty() ? SMainTable : (oneTable ? origin : std::string());
  if (!table.empty()) {
    table_ = table;
    for (const FieldDef& f : packet.fields) {
      int primaryKey = 0;
      // The lookup uses the result's column name, so a column renamed with AS to a name the table
      // lacks makes the query read-only.
      if (sqlite3_table_column_metadata(db, nullptr, table.c_str(), f.name.c_str(), nullptr,
                                        nullptr, nullptr, &primaryKey, nullptr) != SQLITE_OK) {
        table_.clear();  // a column that is not the table's: not live
        keyColumns_.clear();
        break;
      }
      if (primaryKey) keyColumns_.push_back(f.name);
    }
  }
  packet.keyFields = keyColumns_;
  return packet;
}

void SQuery::WriteRecord(UpdateKind kind, const Record* before, Record* after) {
  if (!Live()) throw DatabaseError("No se puede modificar un conjunto de datos de sólo lectura");
  sqlite3* db = Db().Handle();
  const auto& defs = FieldDefs();
  std::string sql;
  // Values are bound by position, so they must be pushed in the order in which their "?" marks
  // appear in the finished statement.
  std::vector<Variant> binds;
  // WHERE by the key columns (every column when the table has no key), null-safe.
  auto where = [&](const std::vector<Variant>& old) {
    std::string w;
    for (size_t c = 0; c < defs.size(); ++c) {
      bool key = keyColumns_.empty();
      for (const auto& k : keyColumns_)
        key = key || strcasecmp(k.c_str(), defs[c].name.c_str()) == 0;
      if (!key || defs[c].type == FieldType::Blob) continue;
      // IS matches a NULL old value, where "=" would find no row. Blob columns are left out of the
      // comparison.
      w += (w.empty() ? " WHERE " : " AND ") + Quote(defs[c].name) + " IS ?";
      binds.push_back(old[c]);
    }
    // Without a key, equal rows may exist: change exactly one of them.
    if (keyColumns_.empty())
      w = " WHERE rowid = (SELECT rowid FROM " + Quote(table_) + w + " LIMIT 1)";
    return w;
  };
  if (kind == UpdateKind::Insert) {
    std::string cols, marks;
    for (size_t c = 0; c < defs.size(); ++c) {
      if (after->values[c].IsEmptyOrNull()) continue;  // the column's default applies
      cols += (cols.empty() ? "" : ", ") + Quote(defs[c].name);
      marks += marks.empty() ? "?" : ", ?";
      binds.push_back(after->values[c]);
    }
    sql = cols.empty() ? "INSERT INTO " + Quote(table_) + " DEFAULT VALUES"
                       : "INSERT INTO " + Quote(table_) + " (" + cols + ") VALUES (" + marks + ")";
  } else if (kind == UpdateKind::Modify) {
    std::string set;
    for (size_t c = 0; c < defs.size(); ++c) {
      if (after->values[c] == before->values[c]) continue;
      set += (set.empty() ? "" : ", ") + Quote(defs[c].name) + " = ?";
      binds.push_back(after->values[c]);
    }
    if (set.empty()) return;
    // The SET values are already in binds when where() adds its own. Changing NOM to 'B' in the
    // row with key COD 7 gives SET "NOM" = ? WHERE "COD" IS ? with the values 'B', 7.
    sql = "UPDATE " + Quote(table_) + " SET " + set + where(before->values);
  } else {
    sql = "DELETE FROM " + Quote(table_) + where(before->values);
  }
  sqlite::Statement stmt(sqlite::Prepare(db, sql));
  for (size_t i = 0; i < binds.size(); ++i)
    sqlite::Bind(stmt.get(), static_cast<int>(i + 1), binds[i]);
  if (sqlite3_step(stmt.get()) != SQLITE_DONE) sqlite::Fail(db, sql);
  // Zero changed rows means that no row matches the old values in the WHERE any longer.
  if (kind != UpdateKind::Insert && sqlite3_changes(db) != 1)
    throw DatabaseError("Registro no encontrado o modificado por otro usuario", sql);
  // Storing the new key in the caller's record lets a later update or deletion find the row by it.
  // This is limited to single-column keys because the rowid is one number.
  if (kind == UpdateKind::Insert && keyColumns_.size() == 1) {
    // An INTEGER PRIMARY KEY left empty was assigned by the database.
    for (size_t c = 0; c < defs.size(); ++c)
      if (strcasecmp(defs[c].name.c_str(), keyColumns_[0].c_str()) == 0 &&
          after->values[c].IsEmptyOrNull())
        after->values[c] =
            TField::Coerce(static_cast<long long>(sqlite3_last_insert_rowid(db)), defs[c].type);
  }
}

}  // namespace quorix

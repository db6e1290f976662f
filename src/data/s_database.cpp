/*
 * Keeps at most one SQLite connection, opened on first need: running a statement or asking for the
 * handle connects, while changing the file or destroying the object disconnects. The handle itself
 * is the connected state, and closing also drops the transaction flag. Transaction control goes
 * through ExecSQL, so starting a transaction can open the file.
 */
#include "data/s_database.h"

#include "data/sqlite_values.h"
#include "platform/error.h"

namespace quorix {

SDatabase::SDatabase(std::string name) : name_(std::move(name)) {}

SDatabase::~SDatabase() { SetConnected(false); }

void SDatabase::SetDatabaseName(const std::string& path) {
  if (path == path_) return;
  SetConnected(false);
  path_ = path;
}

void SDatabase::SetConnected(bool connected) {
  if (connected == Connected()) return;
  if (!connected) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    inTransaction_ = false;
    return;
  }
  if (path_.empty()) throw DatabaseError("No database file has been configured");
  const int flags = ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path_.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. Its message must be copied
    // before the handle is closed, and db_ stays null.
    const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    throw DatabaseError("Cannot open database \"" + path_ + "\": " + message);
  }
  sqlite3_busy_timeout(db, 5000);
  sqlite3_extended_result_codes(db, 1);
  db_ = db;
}

sqlite3* SDatabase::Handle() {
  SetConnected(true);
  return db_;
}

void SDatabase::StartTransaction() {
  if (inTransaction_) throw DatabaseError("A transaction is already active");
  ExecSQL("BEGIN");
  inTransaction_ = true;
}

void SDatabase::Commit() {
  if (!inTransaction_) throw DatabaseError("No transaction is active");
  ExecSQL("COMMIT");
  inTransaction_ = false;
}

void SDatabase::Rollback() {
  if (!inTransaction_) return;
  // Cleared before the statement runs, because SQLite may already have rolled back by itself; a
  // failing ROLLBACK then leaves no stale flag.
  inTransaction_ = false;
  ExecSQL("ROLLBACK");
}

int SDatabase::ExecSQL(const std::string& statement, const TParams& params) {
  sqlite3* db = Handle();
  sqlite::Statement stmt(sqlite::Prepare(db, statement));
  sqlite::BindParams(stmt.get(), params);
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) sqlite::Fail(db, statement);
  return sqlite3_changes(db);
}

}  // namespace quorix

/*
 * Sorts a target text into PostgreSQL or SQLite and hands it to the matching opener, for owner and
 * client connections alike. Two checks refuse unsuitable targets, the second building on the
 * first. Transaction brackets work on a connection it borrows, so that connection must outlive it.
 */
#include "server/database.h"

#include <cctype>
#include <filesystem>

#include "platform/error.h"

#include "server/postgres_database.h"
#include "server/request_log.h"
#include "server/sqlite_database.h"

namespace quorix {

bool IsPostgresTarget(const std::string& target) {
  if (target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0) return true;
  // A libpq "key=value ..." text starts with a keyword and "=".
  size_t i = 0;
  while (i < target.size() && std::isspace(static_cast<unsigned char>(target[i]))) ++i;
  const size_t start = i;
  while (i < target.size() &&
         (std::isalnum(static_cast<unsigned char>(target[i])) || target[i] == '_'))
    ++i;
  while (i < target.size() && target[i] == ' ') ++i;
  // "dbname = x" stops at the "=" after the blank and matches; "data/qz.db" stops at "/" and
  // counts as a SQLite path, as does an empty text.
  return i > start && i < target.size() && target[i] == '=';
}

std::unique_ptr<Database> OpenDatabase(const std::string& target) {
  if (IsPostgresTarget(target)) return OpenPostgres(target);
  return OpenSqlite(target);
}

std::unique_ptr<Database> OpenClientDatabase(const std::string& target, const ClientLogin& login) {
  if (IsPostgresTarget(target)) return OpenPostgresClient(target, login);
  return OpenSqliteClient(target, login);
}

void RequireExistingDatabase(const std::string& target) {
  if (IsPostgresTarget(target)) return;
  std::error_code ec;
  // With the error_code overload a path that cannot be examined gives false, so it ends in this
  // Error too, as does a directory.
  if (!std::filesystem::is_regular_file(target, ec))
    throw Error("La base de datos " + target + " no existe");
}

void RequireSeededDatabase(const std::string& target) {
  RequireExistingDatabase(target);
  bool seeded;
  if (IsPostgresTarget(target)) {
    // The temporary connection closes once the statement ends.
    seeded = !OpenPostgres(target)
                  ->Query("SELECT 1 FROM information_schema.tables WHERE table_schema = "
                          "current_schema() AND UPPER(table_name) = 'QZ_SCHEMA_VERSION'")
                  .rows.empty();
  } else {
    seeded = SqliteHasSchemaVersion(target);
  }
  if (!seeded)
    throw Error("La base de datos " + RedactTarget(target) +
                " no es una base de Quorix: créela con qz seed --db");
}

// If Begin throws, the destructor never runs, so no rollback is tried.
Transaction::Transaction(Database& db, TxMode mode) : db_(db) { db_.Begin(mode); }

Transaction::~Transaction() {
  if (!open_) return;
  try {
    db_.Rollback();
  } catch (...) {
    // A failed rollback leaves nothing to undo.
  }
}

void Transaction::Commit() {
  db_.Commit();
  // Reached only when Commit returns; if it throws, the destructor still rolls back.
  open_ = false;
}

}  // namespace quorix

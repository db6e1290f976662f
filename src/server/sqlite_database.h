#pragma once
// The SQLite backend of Database.

#include <memory>
#include <string>

#include "server/database.h"

namespace quorix {

// Opens (and creates) the database file in WAL mode. Throws DatabaseError.
std::unique_ptr<Database> OpenSqlite(const std::string& path);
// True when the file at `path` is a SQLite database holding QZ_SCHEMA_VERSION; read without
// changing the file. Throws DatabaseError when it cannot be opened.
bool SqliteHasSchemaVersion(const std::string& path);
// Opens an existing database file for client statements (see OpenClientDatabase).
std::unique_ptr<Database> OpenSqliteClient(const std::string& path, const ClientLogin& login);

}  // namespace quorix

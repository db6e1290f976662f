#pragma once
// The PostgreSQL backend of Database.

#include <memory>
#include <string>

#include "server/database.h"

namespace quorix {

// Connects with a libpq connection string or URL. Throws DatabaseError.
std::unique_ptr<Database> OpenPostgres(const std::string& conninfo);
// Connects as the client login (see OpenClientDatabase).
std::unique_ptr<Database> OpenPostgresClient(const std::string& conninfo, const ClientLogin& login);

}  // namespace quorix

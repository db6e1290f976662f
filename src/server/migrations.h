#pragma once
// Versioned migrations of the schema: an ordered list, each applied in one transaction and
// recorded in QZ_SCHEMA_VERSION.

#include <vector>

#include "server/database.h"

namespace quorix {

struct Migration {
  int version;
  const char* description;
  void (*apply)(Database& db);
};

// Every migration, in version order.
const std::vector<Migration>& Migrations();
// The version the database is at: 0 for an empty database.
int SchemaVersion(Database& db);
// Applies the missing migrations (up to version `upTo`, when given) and returns them in the
// order applied (none when the database is up to date). Throws DatabaseError when one fails (its
// transaction is rolled back) and Error when the database is newer than this server.
std::vector<Migration> Migrate(Database& db, int upTo = 0);

}  // namespace quorix

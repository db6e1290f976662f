#pragma once
// The relations of the catalog in the database: the migration step that makes them on tables
// that already hold rows, and the rows that break them.

#include <cstdint>
#include <string>
#include <vector>

#include "server/database.h"
#include "server/schema.h"

namespace quorix {

// The rows of a relation's table whose parent row is missing.
struct BrokenRelation {
  const RelationDef* relation = nullptr;
  int64_t rows = 0;
  // The primary keys of the first of those rows, as "COD_EMPR=1 COD_EMPL=99999999 NRO_CONT=1".
  std::vector<std::string> keys;
};

// Every relation of the schema that rows break, with at most `maxKeys` keys each. Throws
// DatabaseError.
std::vector<BrokenRelation> FindBrokenRelations(Database& db, size_t maxKeys = 20);

// The operator's line for a broken relation: the relation, how many rows of which table lack
// which parent, and their keys.
std::string DescribeBrokenRelation(const BrokenRelation& broken);

// Makes the relations of schema version `version` inside the caller's transaction, on tables
// that may already hold rows. The rows that already break one are kept and logged
// ("relation-broken"), and the relation holds for every row written from then on: PostgreSQL
// adds its constraint NOT VALID and validates it only when no row breaks it; SQLite, which
// cannot add a constraint to a table, rebuilds each table with its relations (its statement,
// rows, indexes, triggers and planner figures kept) while the connection's checks are off (see
// Dialect::RelationChecks). Throws DatabaseError.
void AddRelations(Database& db, int version);

// Checks the relations that rows broke when they were made (PostgreSQL keeps them NOT VALID)
// and marks valid those no row breaks any more; nothing on SQLite. Returns the relations marked.
// Throws DatabaseError.
std::vector<const RelationDef*> ValidateRelations(Database& db);

}  // namespace quorix

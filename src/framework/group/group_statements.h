#pragma once
// The statements of the group delete and update by statement, read from the main statement: the
// single-table check, the delete statement (GenerarSqlBorrado) and the table, alias and condition
// an update statement changes. Letters inside quoted literals are never changed: upper-casing and
// the removal of the alias prefix stop at the quotes.

#include <string>

#include "data/string_list.h"

namespace quorix {

inline constexpr const char* kSingleTableMessage =
    "La consulta principal debe ser de una única tabla.";

// False when the FROM part lists several tables (a comma) or the statement joins (the word JOIN
// outside quotes).
bool ReadsSingleTable(const std::string& statement);

// Appends " DELETE " and the line table + " " + condition to `pStSql`: the table is the first
// word of the FROM part, the condition the statement's WHERE clause without its ORDER BY (neither
// SQLite nor PostgreSQL accept one in a DELETE), the alias prefix removed unless the condition
// holds a SELECT. Throws Error(kSingleTableMessage) for a statement that is not of one table.
void GenerarSqlBorrado(const std::string& statement, TStringList& pStSql);

// What an update statement of the group update changes.
struct UpdateTarget {
  std::string table;
  std::string alias;
  std::string condition;  // from "WHERE", without the ORDER BY and the alias prefix; or empty
};

// The main statement's lines upper-cased (outside quotes), trimmed, each followed by one blank,
// then the table part between FROM and WHERE (or the end), its first word the table and the rest
// the alias, and the condition from WHERE to ORDER BY (or the end); the alias prefix is removed
// from the condition unless it holds a SELECT.
UpdateTarget ReadUpdateTarget(const std::string& statement);

// The text with letters outside single-quoted literals upper-cased.
std::string UpperOutsideQuotes(const std::string& text);
// The text without every "alias." (any case) that starts a name outside quoted literals.
std::string WithoutAliasPrefix(const std::string& text, const std::string& alias);

}  // namespace quorix

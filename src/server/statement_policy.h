#pragma once
// The rules for statements that clients send: exactly one statement, ":name" parameters turned
// into bound markers, and the kind of statement each request may run. The reader knows every
// way each engine quotes a name ("x", [x], `x` and 'x' on SQLite; "x", U&"x" and dollar-quoted
// texts on PostgreSQL), so that a quoted table name is a table name like any other.

#include <string>
#include <vector>

#include "server/dialect.h"

namespace quorix {

enum class StatementKind { Select, Insert, Update, Delete, Other };

struct ClientStatement {
  StatementKind kind = StatementKind::Other;
  std::string sql;                  // the statement with "?" markers
  std::vector<std::string> params;  // the name of each marker, upper case, in order
  std::vector<std::string> tables;  // upper-case names after FROM, JOIN, INTO, UPDATE
  std::string target;               // the table an INSERT, UPDATE or DELETE changes, upper case
  size_t targetPos = std::string::npos;  // where the target's name starts in `sql`
};

// Reads a client statement as the engine of `dialect` reads it. A trailing ";" is dropped;
// "DELETE table ..." gets its "FROM". Throws Error for an empty text, a second statement after
// ";", a marker other than ":name", a table named with its SQLite schema, and a call of a function
// that reaches past the statement's own rights (settings, files, other statements given as text,
// sleeping, other connections).
ClientStatement ParseClientStatement(const std::string& text,
                                     Dialect::Kind dialect = Dialect::Kind::Sqlite);

// The statement with its target named in `schema` ("main.NM_CONTR"); the statement itself when
// it has no target.
std::string WithTargetSchema(const ClientStatement& statement, const std::string& schema);

// Throws Error unless the statement is a SELECT (or WITH ... SELECT).
void RequireSelect(const ClientStatement& statement);
// Throws Error unless the statement is an INSERT, UPDATE or DELETE.
void RequireChange(const ClientStatement& statement);

}  // namespace quorix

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
  std::vector<std::string> functions;  // the functions it calls, upper case ("S.F" when qualified)
  std::vector<std::string> declared;   // the names its WITH declares
  std::vector<std::string> qualified;  // the tables named with their schema
  // An UPDATE's or DELETE's own condition: where its text starts after WHERE (npos: none) and
  // where it ends (npos: at the end of the statement); the name the target goes by in it.
  size_t whereStart = std::string::npos;
  size_t whereEnd = std::string::npos;
  std::string targetRef;
};

// Reads a client statement as the engine of `dialect` reads it. A trailing ";" is dropped;
// "DELETE table ..." gets its "FROM". Throws Error for an empty text, a second statement after
// ";", a marker other than ":name" and a table named with its SQLite schema.
ClientStatement ParseClientStatement(const std::string& text,
                                     Dialect::Kind dialect = Dialect::Kind::Sqlite);

// Throws Error, naming it, for a function the statement calls that is not one of the client
// functions (data/sql_functions.h), and for a table that is neither a client table of the
// catalog nor a name the statement declares: no engine's catalog, settings, files or other
// connections are within a client's reach.
void RequireClientNames(const ClientStatement& statement);

// The statement with its target named in `schema` ("main.NM_CONTR"), and an UPDATE or DELETE
// with `rowCondition` before its own condition ("WHERE c AND (its own)"); the statement itself
// when it has no target.
std::string WithTargetSchema(const ClientStatement& statement, const std::string& schema,
                             const std::string& rowCondition = {});

// Throws Error unless the statement is a SELECT (or WITH ... SELECT).
void RequireSelect(const ClientStatement& statement);
// Throws Error unless the statement is an INSERT, UPDATE or DELETE.
void RequireChange(const ClientStatement& statement);

}  // namespace quorix

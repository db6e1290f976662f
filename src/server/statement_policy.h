#pragma once
// The rules for statements that clients send: exactly one statement, ":name" parameters turned
// into bound markers, and the kind of statement each request may run.

#include <string>
#include <vector>

namespace quorix {

enum class StatementKind { Select, Insert, Update, Delete, Other };

struct ClientStatement {
  StatementKind kind = StatementKind::Other;
  std::string sql;                  // the statement with "?" markers
  std::vector<std::string> params;  // the name of each marker, upper case, in order
  std::vector<std::string> tables;  // upper-case names after FROM, JOIN, INTO, UPDATE
};

// Reads a client statement. A trailing ";" is dropped; "DELETE table ..." gets its "FROM".
// Throws Error for an empty text, a second statement after ";" or a "?" marker.
ClientStatement ParseClientStatement(const std::string& text);

// Throws Error unless the statement is a SELECT (or WITH ... SELECT).
void RequireSelect(const ClientStatement& statement);
// Throws Error unless the statement is an INSERT, UPDATE or DELETE.
void RequireChange(const ClientStatement& statement);

}  // namespace quorix

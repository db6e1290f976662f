#pragma once
// Internal: moving variants in and out of SQLite statements (used by SDatabase and SQuery).

#include <sqlite3.h>

#include <string>

#include "data/field_type.h"
#include "data/params.h"
#include "platform/variant.h"

namespace quorix::sqlite {

// Prepares exactly one statement; throws DatabaseError with SQLite's message, or when text
// follows the first statement.
sqlite3_stmt* Prepare(sqlite3* db, const std::string& statement);
// Binds every ":name" of the statement to the param of that name (case-insensitive); a marker
// without a param stays Null.
void BindParams(sqlite3_stmt* stmt, const TParams& params);
void Bind(sqlite3_stmt* stmt, int index, const Variant& value);
// The field type of a declared column type ("VARCHAR(40)" -> String, size 40).
FieldType TypeFromDeclaration(const char* declared, int* size);
Variant ColumnValue(sqlite3_stmt* stmt, int column, FieldType type);
[[noreturn]] void Fail(sqlite3* db, const std::string& statement);

// Finalizes a statement when the scope ends.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* s) : s_(s) {}
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

}  // namespace quorix::sqlite

#pragma once
// Moving variants in and out of SQLite statements: the one binder of values to SQLite statements,
// used by the local database (SDatabase, SQuery) and by the application server's SQLite backend.

#include <sqlite3.h>

#include <string>

#include "data/field_type.h"
#include "data/params.h"
#include "platform/date_time.h"
#include "platform/variant.h"

namespace quorix::sqlite {

// Prepares exactly one statement; throws DatabaseError with SQLite's message, or when text
// follows the first statement.
sqlite3_stmt* Prepare(sqlite3* db, const std::string& statement);
// Binds every ":name" of the statement to the param of that name (case-insensitive); a marker
// without a param stays Null.
void BindParams(sqlite3_stmt* stmt, const TParams& params);
// How a date-time parameter is written: each database keeps its own text form.
using DateTimeText = std::string (*)(TDateTime);
// Binds one value at the 1-based `index`: empty and null as NULL, Booleans as 0 or 1, whole
// numbers as integers, floating-point numbers as reals, date-times as `dateText` writes them,
// blobs as blobs and everything else as its text. Throws DatabaseError for an array.
void Bind(sqlite3_stmt* stmt, int index, const Variant& value, DateTimeText dateText = FormatIso);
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

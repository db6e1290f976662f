/*
 * Carries values between variants and SQLite in both directions. On the way in, a statement is
 * prepared, each named marker is looked up among the params, and the value's own type picks the
 * SQLite binding. On the way out, the declared column type is mapped to a field type, which then
 * decides whether a stored number or text is read as a date. Failures of SQLite calls are reported
 * with the connection's current message, so they must be raised before another call replaces it.
 */
#include "data/sqlite_values.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>

#include "platform/error.h"

namespace quorix::sqlite {

void Fail(sqlite3* db, const std::string& statement) {
  throw DatabaseError(sqlite3_errmsg(db), statement);
}

sqlite3_stmt* Prepare(sqlite3* db, const std::string& statement) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, statement.c_str(), static_cast<int>(statement.size()), &stmt, &tail) !=
      SQLITE_OK)
    Fail(db, statement);
  // SQLite reports success with a null statement for blank text or a lone comment, so this case
  // needs its own test.
  if (!stmt) throw DatabaseError("The statement is empty", statement);
  for (; tail && *tail; ++tail) {
    // Semicolons and white space may follow the statement: "SELECT 1; " passes, while "SELECT 1;
    // SELECT 2" is refused. The prepared statement is finalized first, since the caller never
    // receives it.
    if (*tail == ';' || std::isspace(static_cast<unsigned char>(*tail))) continue;
    sqlite3_finalize(stmt);
    throw DatabaseError("Only one statement can be run at a time", statement);
  }
  return stmt;
}

void Bind(sqlite3_stmt* stmt, int index, const Variant& v, DateTimeText dateText, BindCopy copy) {
  // With InPlace, SQLite reads the caller's bytes directly, so the variant must stay alive and
  // unchanged until the statement has run or been rebound. Otherwise SQLite takes its own copy.
  const auto keep = copy == BindCopy::InPlace ? SQLITE_STATIC : SQLITE_TRANSIENT;
  switch (v.Type()) {
    case VarType::Empty:
    case VarType::Null: sqlite3_bind_null(stmt, index); break;
    case VarType::Boolean: sqlite3_bind_int(stmt, index, v.AsBoolean() ? 1 : 0); break;
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64: sqlite3_bind_int64(stmt, index, v.AsInt64()); break;
    case VarType::Double:
    case VarType::Extended: sqlite3_bind_double(stmt, index, v.AsDouble()); break;
    case VarType::DateTime: {
      const std::string text = dateText(v.AsDateTime());
      // The text is a local that ends with this case, so it is copied whatever the caller asked
      // for.
      sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
    case VarType::Blob: {
      const auto& b = v.AsBlob().bytes;
      sqlite3_bind_blob64(stmt, index, b.data(), b.size(), keep);
      break;
    }
    case VarType::Text: {
      const std::string_view text = v.AsText();
      sqlite3_bind_text64(stmt, index, text.data(), text.size(), keep, SQLITE_UTF8);
      break;
    }
    case VarType::Array: throw DatabaseError("Un parámetro no puede ser un arreglo");
    default: {
      const std::string text = v.AsString();
      sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
  }
}

void BindParams(sqlite3_stmt* stmt, const TParams& params) {
  const int count = sqlite3_bind_parameter_count(stmt);
  for (int i = 1; i <= count; ++i) {
    const char* name = sqlite3_bind_parameter_name(stmt, i);
    // A plain "?" has no name and "?3" starts with a question mark, so both are passed over. For
    // ":id" the prefix is dropped and the param "id" is looked up.
    if (!name || (*name != ':' && *name != '@' && *name != '$')) continue;
    if (const TParam* p = params.FindParam(name + 1)) Bind(stmt, i, p->Value());
  }
}

FieldType TypeFromDeclaration(const char* declared, int* size) {
  *size = 0;
  if (!declared) return FieldType::Unknown;
  std::string d = declared;
  for (char& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const size_t paren = d.find('(');
  // Reading stops at the first character that is not a digit, so NUMERIC(12,2) gives size 12 and
  // type BCD.
  if (paren != std::string::npos) *size = std::atoi(d.c_str() + paren + 1);
  const auto has = [&](const char* w) { return d.find(w) != std::string::npos; };
  // The first match wins, so narrower words must come before those they contain: SMALLINT and
  // BIGINT before INT, and DATETIME before DATE and TIME.
  if (has("BOOL")) return FieldType::Boolean;
  if (has("SMALLINT")) return FieldType::SmallInt;
  if (has("BIGINT") || has("INT8")) return FieldType::LargeInt;
  if (has("INT")) return FieldType::Integer;
  if (has("CHAR") || has("CLOB")) return *size > 0 ? FieldType::String : FieldType::Memo;
  if (has("TEXT")) return FieldType::Memo;
  if (has("BLOB")) return FieldType::Blob;
  if (has("TIMESTAMP") || has("DATETIME")) return FieldType::DateTime;
  if (has("DATE")) return FieldType::Date;
  if (has("TIME")) return FieldType::Time;
  if (has("MONEY")) return FieldType::Currency;
  if (has("DEC") || has("NUMERIC")) return FieldType::BCD;
  if (has("REAL") || has("FLOA") || has("DOUB")) return FieldType::Float;
  return FieldType::Unknown;
}

Variant ColumnValue(sqlite3_stmt* stmt, int col, FieldType type) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_NULL: return Variant::Null();
    case SQLITE_INTEGER: {
      const long long i = sqlite3_column_int64(stmt, col);
      // A number in a date column is taken as a day count, with the time of day as its fraction.
      if (type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Time)
        return TDateTime(static_cast<double>(i));
      return Variant(i);
    }
    case SQLITE_FLOAT: {
      const double d = sqlite3_column_double(stmt, col);
      if (type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Time)
        return TDateTime(d);
      return d;
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, col));
      return Blob{std::vector<uint8_t>(p, p + sqlite3_column_bytes(stmt, col))};
    }
    default: {
      std::string text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                       static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
      if (type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Time) {
        try {
          // A bare time such as "08:30" gets a date in front, so that the date-time parser can
          // read it. Text that cannot be parsed is not an error: it falls through and is returned
          // unchanged.
          if (type == FieldType::Time && text.find('-') == std::string::npos)
            return ParseDateTime("1899-12-30 " + text);
          return ParseDateTime(text);
        } catch (const Error&) {
        }
      }
      return text;
    }
  }
}

}  // namespace quorix::sqlite

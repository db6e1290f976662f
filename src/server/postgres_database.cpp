// The PostgreSQL backend: one libpq connection, text-format parameters and results, the client
// role for client statements and a session setting read by the snapshot view.
#include <libpq-fe.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "platform/error.h"
#include "server/database.h"
#include "server/engine_error.h"
#include "server/lru_cache.h"
#include "server/postgres_database.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

// Type OIDs of the built-in types the server reads.
enum : Oid {
  // A type added here needs a case in both FieldFromType and ReadValue; otherwise the described
  // field type and the kind of value in the rows would disagree.
  kBool = 16,
  kBytea = 17,
  kInt8 = 20,
  kInt2 = 21,
  kInt4 = 23,
  kText = 25,
  kFloat4 = 700,
  kFloat8 = 701,
  kBpchar = 1042,
  kVarchar = 1043,
  kDate = 1082,
  kTimestamp = 1114,
  kTimestampTz = 1184,
  kNumeric = 1700,
};

// Maps a result column's type to the field definition given to callers. The modifier matters for
// bpchar and varchar only, and is ignored for the rest.
FieldDef FieldFromType(const std::string& name, Oid type, int mod) {
  FieldDef f;
  f.name = name;
  switch (type) {
    case kBool: f.type = FieldType::Boolean; break;
    case kInt2: f.type = FieldType::SmallInt; break;
    case kInt4: f.type = FieldType::Integer; break;
    case kInt8: f.type = FieldType::LargeInt; break;
    case kFloat4:
    case kFloat8:
    case kNumeric: f.type = FieldType::Float; break;
    case kBpchar:
    case kVarchar:
      f.type = FieldType::String;
      // PostgreSQL stores the declared length plus 4 in the modifier, so VARCHAR(40) arrives as 44
      // and gives size 40. A column without a declared length has modifier -1 and falls back to
      // 255.
      f.size = mod > 4 ? mod - 4 : 255;
      break;
    case kText: f.type = FieldType::Memo; break;
    case kDate: f.type = FieldType::Date; break;
    case kTimestamp:
    case kTimestampTz: f.type = FieldType::DateTime; break;
    case kBytea: f.type = FieldType::Blob; break;
    // Types outside the list travel as text, in step with the default case of ReadValue.
    default: f.type = FieldType::String; f.size = 255;
  }
  return f;
}

// A character that is no hex digit counts as 0 rather than failing.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Turns the text form of one non-null value into a Variant; Query handles NULL before calling. The
// text is the server's own output, so its shape depends on the settings the constructor makes on
// the connection.
Variant ReadValue(const char* text, int length, Oid type) {
  switch (type) {
    case kBool: return Variant(text[0] == 't');
    case kInt2: return Variant(static_cast<int16_t>(std::atoi(text)));
    case kInt4: return Variant(static_cast<int>(std::atol(text)));
    case kInt8: return Variant(static_cast<long long>(std::atoll(text)));
    case kFloat4:
    case kFloat8:
    // A numeric becomes a double here, so digits beyond a double's precision are not kept.
    case kNumeric: return Variant(std::strtod(text, nullptr));
    case kDate:
    case kTimestamp:
    case kTimestampTz: {
      TDateTime dt;
      if (sqltext::ParseDateTime(text, dt)) return Variant(dt);
      // A date text that ParseDateTime rejects is handed on as a string instead of failing the
      // whole query.
      return Variant(std::string_view(text, static_cast<size_t>(length)));
    }
    case kBytea: {
      Blob b;
      // The hex form is the prefix \x and two digits per byte: \x4a01 gives the bytes 0x4a (4 * 16
      // + 10) and 0x01.
      if (length >= 2 && text[0] == '\\' && text[1] == 'x') {
        for (int i = 2; i + 1 < length; i += 2)
          b.bytes.push_back(static_cast<uint8_t>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])));
      }
      return Variant(std::move(b));
    }
    default: return Variant(std::string_view(text, static_cast<size_t>(length)));
  }
}

std::string NumberText(double d) {
  // Whole numbers below 9.0e15, which is under 2^53 where doubles still hold each integer exactly,
  // are written without decimals or exponent: 1500.0 becomes 1500. The isfinite test comes first
  // so that infinities and NaN go to the general format below.
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
  }
  char buf[40];
  // Seventeen significant digits are enough for a double to be read back as the same value; 0.1 is
  // written as 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

// The text of a parameter, or false for SQL NULL.
bool ParamText(const Variant& v, std::string& out) {
  static const char* hex = "0123456789abcdef";
  switch (v.Type()) {
    case VarType::Empty:
    case VarType::Null: return false;
    // PostgreSQL reads 1 and 0 as input for both boolean and integer columns, whereas true would
    // be refused by an integer one.
    case VarType::Boolean: out = v.AsBoolean() ? "1" : "0"; return true;
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64: out = std::to_string(v.AsInt64()); return true;
    case VarType::Double:
    case VarType::Extended: out = NumberText(v.AsDouble()); return true;
    case VarType::DateTime: out = sqltext::FormatDateTime(v.AsDateTime()); return true;
    case VarType::Blob:
      // Builds the same hex form that ReadValue takes apart: the high half of each byte first, so
      // 0x4a is appended as 4 and then a.
      out = "\\x";
      for (uint8_t byte : v.AsBlob().bytes) {
        out += hex[byte >> 4];
        out += hex[byte & 15];
      }
      return true;
    case VarType::Text: out = v.AsString(); return true;
    case VarType::Array: throw DatabaseError("Un parámetro no puede ser un arreglo");
  }
  return false;
}

// Replaces the "?" markers outside literals, identifiers and comments by "$1", "$2", ...
std::string NumberMarkers(const std::string& sql) {
  std::string out;
  out.reserve(sql.size() + 8);
  // Markers are numbered in order of appearance, so parameters must be passed in that order: a = ?
  // AND b = '?' AND c = ? becomes a = $1 AND b = '?' AND c = $2.
  int n = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      // A doubled quote inside a literal needs no case of its own: 'it''s' is copied as two
      // literals standing side by side. Text left unclosed is copied to the end of the statement.
      const size_t end = sql.find(c, i + 1);
      const size_t stop = end == std::string::npos ? sql.size() : end + 1;
      out.append(sql, i, stop - i);
      // The loop's own increment then lands on the first character after the copied part.
      i = stop - 1;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const size_t end = sql.find('\n', i);
      const size_t stop = end == std::string::npos ? sql.size() : end;
      out.append(sql, i, stop - i);
      i = stop - 1;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      // The search starts after the opening pair, so the star of the opening cannot also serve as
      // the star of the closing.
      const size_t end = sql.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? sql.size() : end + 2;
      out.append(sql, i, stop - i);
      i = stop - 1;
    } else if (c == '?') {
      out += "$" + std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

// The kind of a failure from its SQLSTATE.
EngineFailure FailureOf(const std::string& state) {
  // Exact states are looked up first and the class prefix is tried afterwards. An empty state, as
  // when the connection is lost, ends as Other. Check treats 57014 itself, because the state alone
  // does not tell its two causes apart.
  static const std::pair<const char*, EngineFailure> kinds[] = {
      {"23505", EngineFailure::UniqueKey},   {"23503", EngineFailure::Relation},
      {"23502", EngineFailure::Required},    {"23514", EngineFailure::Check},
      {"P0001", EngineFailure::Raised},      {"42601", EngineFailure::Syntax},
      {"42P01", EngineFailure::UnknownName}, {"42703", EngineFailure::UnknownName},
      {"42883", EngineFailure::UnknownName}, {"42704", EngineFailure::UnknownName},
      {"42501", EngineFailure::Refused},     {"40001", EngineFailure::Busy},
      {"40P01", EngineFailure::Busy},        {"55P03", EngineFailure::Busy},
  };
  for (const auto& [code, kind] : kinds)
    if (state == code) return kind;
  // Class 22: data exceptions (a text that is no number, a value out of range, ...).
  return state.rfind("22", 0) == 0 ? EngineFailure::BadValue : EngineFailure::Other;
}

// Owns one libpq result and clears it on leaving the scope, also when an exception passes. Copying
// is disabled because two owners would clear the same result twice; a null result is accepted by
// PQclear.
class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  PGresult* get() const { return r_; }

 private:
  PGresult* r_;
};

// Statements with parameters go through Run, which prepares them once and reuses them; scripts,
// transaction control and settings go straight through PQexec. Both ways end in Check, which turns
// a failed result into an exception. A connection opened with a ClientLogin stays in the client
// role for life, while an owner connection can enter and leave it with SetClientMode.
class PostgresDatabase final : public Database {
 public:
  // Connects with `conninfo`; a client connection logs in as the client role instead of the
  // user `conninfo` names, so that nothing a client statement does can regain the owner's rights.
  PostgresDatabase(const std::string& conninfo, const ClientLogin* client) {
    // The whole connection string travels as dbname, which libpq expands because the last argument
    // of PQconnectdbParams is 1. Later keys override what it expanded, so user and password must
    // come after it.
    std::vector<const char*> keys{"dbname"}, values{conninfo.c_str()};
    if (client) {
      keys.push_back("user");
      values.push_back(client->user.c_str());
      if (!client->password.empty()) {
        keys.push_back("password");
        values.push_back(client->password.c_str());
      }
    }
    // libpq finds the end of both arrays by a null entry.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
    if (PQstatus(conn_) != CONNECTION_OK) {
      // The message belongs to the connection, so it is copied before PQfinish frees it. A failed
      // connection must still be finished.
      const std::string msg = sqltext::Trim(PQerrorMessage(conn_));
      PQfinish(conn_);
      conn_ = nullptr;
      throw DatabaseError("No se pudo conectar con PostgreSQL: " + msg);
    }
    // Without a processor of its own, libpq prints the server's notices to stderr; this one
    // discards them.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    cancel_ = PQgetCancel(conn_);
    // Fixes the text format that ReadValue parses and the encoding of texts in both directions,
    // whatever the server's defaults are.
    ExecuteScript("SET client_encoding = 'UTF8'; SET DateStyle = 'ISO, YMD'; SET TimeZone = 'UTC'");
    if (client) {
      clientOnly_ = true;
      timeoutMs_ = client->statementTimeoutMs;
      ExecuteScript("SET statement_timeout = " + std::to_string(client->statementTimeoutMs));
      backend_ = PQbackendPID(conn_);
      ownerStatement_ = client->ownerStatement;
      if (!ownerStatement_) {
        // Without an owner statement handed in, a second connection with the owner's rights is
        // opened at the first call and kept. The connection string is captured by copy because the
        // lambda outlives the constructor's argument.
        ownerStatement_ = [this, conninfo](const std::string& sql,
                                           const std::vector<Variant>& params) {
          if (!owner_) owner_ = std::make_unique<PostgresDatabase>(conninfo, nullptr);
          owner_->Execute(sql, params);
        };
      }
      // What an earlier backend of the same number was let see goes.
      ownerStatement_(Dialect::UnbindConnectionSql(), {Variant(backend_)});
    }
  }
  ~PostgresDatabase() override {
    if (cancel_) PQfreeCancel(cancel_);
    PQfinish(conn_);
    conn_ = nullptr;  // the session's prepared statements end with it
  }

  const Dialect& GetDialect() const override { return dialect_; }
  std::string DatabaseName() const override { return PQdb(conn_); }
  std::string HostName() const override {
    const char* h = PQhost(conn_);
    return h ? h : "";
  }

  QueryResult Query(const std::string& sql, const std::vector<Variant>& params) override {
    Result res(Run(sql, params));
    QueryResult r;
    const int n = PQnfields(res.get());
    std::vector<Oid> types(n);
    // The columns are described before any row is read, so a query without rows still returns its
    // fields. The result is already complete in memory, which lets Origin run its own query on the
    // same connection meanwhile.
    for (int i = 0; i < n; ++i) {
      types[i] = PQftype(res.get(), i);
      r.fields.push_back(
          FieldFromType(sqltext::Upper(PQfname(res.get(), i)), types[i], PQfmod(res.get(), i)));
      r.origins.push_back(Origin(PQftable(res.get(), i), PQftablecol(res.get(), i)));
    }
    const int rows = PQntuples(res.get());
    r.rows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
      std::vector<Variant> values;
      values.reserve(n);
      for (int i = 0; i < n; ++i) {
        if (PQgetisnull(res.get(), row, i)) {
          values.push_back(Variant::Null());
        } else {
          values.push_back(
              ReadValue(PQgetvalue(res.get(), row, i), PQgetlength(res.get(), row, i), types[i]));
        }
      }
      r.rows.push_back(std::move(values));
    }
    return r;
  }

  int64_t Execute(const std::string& sql, const std::vector<Variant>& params) override {
    Result res(Run(sql, params));
    // The count is an empty string for statements that affect no rows by nature, such as CREATE
    // TABLE; these return 0.
    const char* count = PQcmdTuples(res.get());
    return count && *count ? std::atoll(count) : 0;
  }

  void ExecuteScript(const std::string& sql) override {
    // PQexec accepts several statements separated by semicolons, but no parameters, and question
    // marks are not renumbered here. It stops at the first statement that fails.
    Result res(PQexec(conn_, sql.c_str()));
    Check(res.get(), sql);
  }

  void Begin(TxMode mode) override {
    ExecuteScript(mode == TxMode::ReadOnly ? "BEGIN READ ONLY" : "BEGIN");
  }
  void Commit() override { ExecuteScript("COMMIT"); }
  void Rollback() override {
    // With no transaction open there is nothing to undo, so a repeated call does nothing.
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) ExecuteScript("ROLLBACK");
  }
  void Savepoint(const std::string& name) override { ExecuteScript("SAVEPOINT " + name); }
  void ReleaseSavepoint(const std::string& name) override {
    ExecuteScript("RELEASE SAVEPOINT " + name);
  }
  void RollbackToSavepoint(const std::string& name) override {
    ExecuteScript("ROLLBACK TO SAVEPOINT " + name);
    // Rolling back to a savepoint leaves it defined, so it is released as well; otherwise it would
    // stay on the transaction's stack.
    ExecuteScript("RELEASE SAVEPOINT " + name);
  }

  void SetClientMode(bool on) override {
    // A connection logged in as the client role has no owner role to switch to, so the call has no
    // effect there.
    if (clientOnly_ || on == clientMode_) return;
    // Inside an aborted transaction nothing runs; the rollback restores the role by itself.
    if (!on && PQtransactionStatus(conn_) == PQTRANS_INERROR) {
      clientMode_ = false;
      return;
    }
    ExecuteScript(on ? std::string("SET ROLE ") + Dialect::kClientRole : "RESET ROLE");
    clientMode_ = on;
  }

  // Written for this connection's backend by the owner (see Dialect::ConnectionSessions); an
  // owner connection has no client session.
  void SetSession(int64_t sessionId, const std::vector<int>& companies,
                  const std::string& user) override {
    if (!clientOnly_) return;
    // No session, no companies and no user together mean unbinding. The owner statement is skipped
    // when nothing was bound, which saves a round trip.
    if (sessionId == 0 && companies.empty() && user.empty()) {
      if (bound_) ownerStatement_(Dialect::UnbindConnectionSql(), {Variant(backend_)});
      bound_ = false;
      return;
    }
    // Companies 3 and 7 become {3,7}, the text form of a PostgreSQL array; an empty list becomes
    // {}.
    std::string list;
    for (int c : companies) list += (list.empty() ? "" : ",") + std::to_string(c);
    ownerStatement_(Dialect::BindConnectionSql(),
                    {Variant(backend_),
                     sessionId == 0 ? Variant::Null() : Variant(static_cast<long long>(sessionId)),
                     Variant("{" + list + "}"), Variant(user)});
    // Set after the statement succeeds, so a failed binding leaves the flag as it was.
    bound_ = true;
  }

  void Interrupt() override {
    char error[256];
    // PQcancel works on its own object and not on the connection, so it can be called from another
    // thread while a statement is running. The cancelled statement then fails in its own call,
    // where Check reports it.
    if (cancel_) PQcancel(cancel_, error, sizeof error);
  }

 private:
  PGresult* Run(const std::string& sql, const std::vector<Variant>& params) {
    // Sized in advance and never resized, because values points into these strings until the
    // statement has run. An entry left as nullptr is sent as NULL.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    // Dates and blobs carry their type; every other text is typed by its place in the statement.
    std::vector<Oid> types(params.size(), 0);
    for (size_t i = 0; i < params.size(); ++i) {
      if (ParamText(params[i], texts[i])) values[i] = texts[i].c_str();
      if (params[i].Type() == VarType::DateTime) types[i] = kTimestamp;
      if (params[i].Type() == VarType::Blob) types[i] = kBytea;
    }
    const std::string& name = PreparedName(sql, types);
    PGresult* res = PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()),
                                   values.data(), nullptr, nullptr, 0);
    try {
      Check(res, sql);
    } catch (...) {
      // The result is still a bare pointer here, so it has to be cleared before the exception
      // leaves; on success the caller takes ownership.
      PQclear(res);
      throw;
    }
    return res;
  }

  // The name of the connection's prepared statement for `sql` with these parameter types under
  // the current rules (client role or not), prepared on first use. Throws DatabaseError.
  const std::string& PreparedName(const std::string& sql, const std::vector<Oid>& types) {
    // The types are part of the key because a statement is prepared for fixed types: one untyped
    // and one timestamp parameter in owner mode give S0,1114,| followed by the text. The same SQL
    // with a null date has type 0 there and is prepared separately.
    std::string key(clientMode_ ? "C" : "S");
    for (Oid t : types) key += std::to_string(t) + ",";
    key += '|';
    key += sql;
    if (const std::string* name = prepared_.Find(key)) return *name;
    std::string name = "qz_" + std::to_string(++preparedCount_);
    const std::string numbered = NumberMarkers(sql);
    Result res(PQprepare(conn_, name.c_str(), numbered.c_str(), static_cast<int>(types.size()),
                         types.data()));
    // Checked before the insertion, so a statement that failed to prepare never enters the cache.
    // The error carries the caller's text with its original markers.
    Check(res.get(), sql);
    // The server keeps the statement's text and plan; its text stands for both here.
    const size_t bytes = name.size() + 2 * numbered.size();
    return prepared_.Insert(std::move(key), std::move(name), bytes);
  }

  void Check(PGresult* res, const std::string& sql) {
    // A null result, as when libpq runs out of memory, reads as a fatal error and so also ends in
    // the exception below.
    const ExecStatusType st = PQresultStatus(res);
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return;
    const auto field = [res](int code) {
      const char* value = PQresultErrorField(res, code);
      return std::string(value ? value : "");
    };
    EngineFault f;
    f.text = field(PG_DIAG_MESSAGE_PRIMARY);
    // Failures detected by libpq itself, such as a lost connection, carry no diagnostic fields, so
    // the connection's message is used.
    if (f.text.empty()) f.text = sqltext::Trim(PQerrorMessage(conn_));
    f.constraint = field(PG_DIAG_CONSTRAINT_NAME);
    f.column = sqltext::Upper(field(PG_DIAG_COLUMN_NAME));
    const std::string state = field(PG_DIAG_SQLSTATE);
    f.kind = FailureOf(state);
    // The server uses this one state for a statement that ran out of time and for one cancelled on
    // request, so the message decides. It is examined before being replaced by the text for the
    // user.
    if (state == "57014") {
      const bool timeout = f.text.find("timeout") != std::string::npos;
      f.kind = timeout ? EngineFailure::TimeLimit : EngineFailure::Cancelled;
      f.text = timeout ? "La sentencia superó el tiempo máximo de " +
                             std::to_string(timeoutMs_ / 1000.0).substr(0, 4) + " s y se canceló"
                       : "La sentencia se canceló";
    }
    throw EngineError(std::move(f), sql);
  }

  ColumnOrigin Origin(Oid table, int column) {
    // Computed columns have no source table or column number, and get an empty origin without a
    // query.
    if (table == InvalidOid || column <= 0) return {};
    auto it = columnNames_.find({table, column});
    if (it == columnNames_.end()) {
      const std::string sql =
          "SELECT c.relname, a.attname, a.attnum FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
          "WHERE c.oid = " +
          std::to_string(table) + " AND a.attnum > 0";
      // One query loads the names of all the table's columns, so the other columns of the same
      // result are found in the map. A failed lookup gives an empty origin and does not fail the
      // caller's query.
      Result res(PQexec(conn_, sql.c_str()));
      if (PQresultStatus(res.get()) == PGRES_TUPLES_OK) {
        for (int r = 0; r < PQntuples(res.get()); ++r) {
          columnNames_[{table, std::atoi(PQgetvalue(res.get(), r, 2))}] = {
              sqltext::Upper(PQgetvalue(res.get(), r, 0)),
              sqltext::Upper(PQgetvalue(res.get(), r, 1))};
        }
      }
      it = columnNames_.find({table, column});
      if (it == columnNames_.end()) return {};
    }
    return it->second;
  }

  PGconn* conn_ = nullptr;
  PGcancel* cancel_ = nullptr;
  int backend_ = 0;     // the backend's process id, which keys its row of QZ_CONEX
  bool bound_ = false;  // a row of QZ_CONEX is written for it
  // Runs a statement with the owner's rights; it is set on client connections only, and SetSession
  // returns early on the others.
  std::function<void(const std::string&, const std::vector<Variant>&)> ownerStatement_;
  std::unique_ptr<Database> owner_;  // when no owner connection was handed in
  Dialect dialect_{Dialect::Kind::Postgres};
  bool clientMode_ = false;
  bool clientOnly_ = false;  // logged in as the client role
  int timeoutMs_ = 0;
  // Named prepared statements of this session, by rules, parameter types and text.
  static constexpr size_t kPreparedCapacity = 1024;
  // 8 MiB, measured with the estimate PreparedName passes on insertion.
  static constexpr size_t kPreparedBytes = 8u << 20;
  uint64_t preparedCount_ = 0;
  LruCache<std::string> prepared_{kPreparedCapacity, kPreparedBytes, [this](std::string& name) {
                                    // An evicted statement is also dropped on the server, where it
                                    // would otherwise last as long as the connection. The
                                    // destructor clears conn_ first, so nothing is sent over a
                                    // closed connection.
                                    if (conn_)
                                      Result res(PQexec(conn_, ("DEALLOCATE " + name).c_str()));
                                  }};
  std::map<std::pair<Oid, int>, ColumnOrigin> columnNames_;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& conninfo) {
  return std::make_unique<PostgresDatabase>(conninfo, nullptr);
}

std::unique_ptr<Database> OpenPostgresClient(const std::string& conninfo,
                                             const ClientLogin& login) {
  // The login is read only during construction and its values are copied, so it need not outlive
  // this call.
  return std::make_unique<PostgresDatabase>(conninfo, &login);
}

}  // namespace quorix

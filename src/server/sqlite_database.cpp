// The SQLite backend: one sqlite3 connection in WAL mode, an authorizer for client statements
// and the session function of the snapshot view.
#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <chrono>

#include "data/sql_functions.h"
#include "data/sqlite_values.h"
#include "platform/error.h"
#include "platform/text.h"
#include "server/database.h"
#include "server/engine_error.h"
#include "server/lru_cache.h"
#include "server/row_rules.h"
#include "server/schema.h"
#include "server/sql_text.h"
#include "server/sqlite_database.h"

namespace quorix {

namespace {

FieldDef FieldFromDecl(const std::string& name, const char* decl) {
  FieldDef f;
  f.name = name;
  const std::string d = sqltext::Upper(decl ? decl : "");
  if (d.rfind("VARCHAR", 0) == 0 || d.rfind("CHAR", 0) == 0) {
    f.type = FieldType::String;
    const size_t open = d.find('(');
    f.size = open == std::string::npos ? 255 : std::atoi(d.c_str() + open + 1);
  } else if (d == "SMALLINT") {
    f.type = FieldType::SmallInt;
  } else if (d == "INTEGER" || d == "INT") {
    f.type = FieldType::Integer;
  } else if (d == "BIGINT") {
    f.type = FieldType::LargeInt;
  } else if (d == "DOUBLE PRECISION" || d == "FLOAT" || d == "REAL" || d == "DOUBLE") {
    f.type = FieldType::Float;
  } else if (d == "TIMESTAMP" || d == "DATETIME") {
    f.type = FieldType::DateTime;
  } else if (d == "DATE") {
    f.type = FieldType::Date;
  } else if (d == "TEXT" || d == "MEMO") {
    f.type = FieldType::Memo;
  } else if (d == "BLOB") {
    f.type = FieldType::Blob;
  }
  return f;
}

// The field type of an expression column, from the storage class of its first non-null value.
FieldType FieldFromValue(const Variant& v) {
  switch (v.Type()) {
    case VarType::Int64: return FieldType::LargeInt;
    case VarType::Text: return FieldType::String;
    case VarType::Blob: return FieldType::Blob;
    default: return FieldType::Float;
  }
}

Variant ReadColumn(sqlite3_stmt* st, int i, FieldType type) {
  const int storage = sqlite3_column_type(st, i);
  if (storage == SQLITE_NULL) return Variant::Null();
  switch (type) {
    case FieldType::SmallInt:
      if (storage == SQLITE_INTEGER)
        return Variant(static_cast<int16_t>(sqlite3_column_int(st, i)));
      break;
    case FieldType::Integer:
      if (storage == SQLITE_INTEGER) return Variant(static_cast<int>(sqlite3_column_int(st, i)));
      break;
    case FieldType::Float:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
        return Variant(sqlite3_column_double(st, i));
      break;
    case FieldType::Date:
    case FieldType::DateTime:
      if (storage == SQLITE_TEXT) {
        const std::string_view text(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                    static_cast<size_t>(sqlite3_column_bytes(st, i)));
        TDateTime dt;
        if (sqltext::ParseDateTime(text, dt)) return Variant(dt);
        return Variant(text);
      }
      break;
    default: break;
  }
  switch (storage) {
    case SQLITE_INTEGER: return Variant(static_cast<long long>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(st, i));
    case SQLITE_BLOB: {
      const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, i));
      return Variant(Blob{std::vector<uint8_t>(p, p + sqlite3_column_bytes(st, i))});
    }
    default:
      return Variant(std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                      static_cast<size_t>(sqlite3_column_bytes(st, i))));
  }
}

// What follows "...constraint failed: " in SQLite's message: "T.C" or a constraint's name.
std::string AfterColon(const std::string& text) {
  const size_t colon = text.find(": ");
  return colon == std::string::npos ? std::string() : text.substr(colon + 2);
}

// The kind of the connection's last failure, from its extended result code (and, for the
// generic SQLITE_ERROR, from the start of its message), with the message `text`.
EngineFault SqliteFault(sqlite3* db, std::string text) {
  EngineFault f;
  f.text = std::move(text);
  const int code = sqlite3_extended_errcode(db);
  switch (code) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE: f.kind = EngineFailure::UniqueKey; return f;
    case SQLITE_CONSTRAINT_FOREIGNKEY: f.kind = EngineFailure::Relation; return f;
    case SQLITE_CONSTRAINT_NOTNULL: {
      f.kind = EngineFailure::Required;
      const std::string column = AfterColon(f.text);
      f.column = column.substr(column.rfind('.') + 1);
      return f;
    }
    case SQLITE_CONSTRAINT_CHECK:
      f.kind = EngineFailure::Check;
      f.constraint = AfterColon(f.text);
      return f;
    case SQLITE_CONSTRAINT_TRIGGER: f.kind = EngineFailure::Raised; return f;
    default: break;
  }
  switch (code & 0xff) {
    case SQLITE_CONSTRAINT: f.kind = EngineFailure::Check; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: f.kind = EngineFailure::Busy; break;
    case SQLITE_AUTH: f.kind = EngineFailure::Refused; break;
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE: f.kind = EngineFailure::BadValue; break;
    case SQLITE_ERROR:
      if (f.text.find("syntax error") != std::string::npos ||
          f.text.find("incomplete input") != std::string::npos ||
          f.text.find("unrecognized token") != std::string::npos)
        f.kind = EngineFailure::Syntax;
      else if (f.text.rfind("no such ", 0) == 0)
        f.kind = EngineFailure::UnknownName;
      else if (f.text.find("prohibited") != std::string::npos ||
               f.text.find("not authorized") != std::string::npos)
        f.kind = EngineFailure::Refused;
      break;
    default: break;
  }
  return f;
}

EngineError SqliteError(sqlite3* db, const std::string& sql) {
  return EngineError(SqliteFault(db, sqlite3_errmsg(db)), sql);
}

// A prepared statement of the connection's cache, in use for one request: on every way out its
// run is reset and its parameters cleared, so that it holds no lock and no value.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* st) : st_(st) {}
  ~Statement() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return st_; }

 private:
  sqlite3_stmt* st_;
};

// Prepared statements of one connection, kept by their text and by the rules they were
// prepared under (the authorizer judges a statement while it is prepared, so a statement
// prepared for the server is never handed to a client request, nor the other way round).
class StatementCache {
 public:
  // Enough for the distinct statements of a large online run (every base SQL of a company); the
  // memory they hold is bounded too, so that a few long statements do not stay behind.
  static constexpr size_t kCapacity = 1024;
  static constexpr size_t kMaxBytes = 8u << 20;

  // A prepared statement with what its first query learnt of its columns.
  struct Prepared {
    sqlite3_stmt* st = nullptr;
    bool described = false;
    std::vector<FieldDef> fields;  // as declared; expression columns still Unknown
    std::vector<ColumnOrigin> origins;
  };

  // The statement for `sql` under the client or server rules, prepared on first use. The
  // reference is valid until the next call. Throws DatabaseError for a statement that does not
  // compile, is empty or is followed by another.
  Prepared& Get(sqlite3* db, const std::string& sql, bool client,
                const std::string& writeTarget = {}) {
    std::string key;
    key.reserve(sql.size() + writeTarget.size() + 2);
    key += client ? 'C' : 'S';
    key += writeTarget;
    key += '|';
    key += sql;
    if (Prepared* p = cache_.Find(key)) return *p;
    Prepared p;
    p.st = Prepare(db, sql);
    const auto bytes = static_cast<size_t>(sqlite3_stmt_status(p.st, SQLITE_STMTSTATUS_MEMUSED, 0));
    return cache_.Insert(std::move(key), std::move(p), bytes);
  }

  // Drops every statement (after the schema may have changed).
  void Clear() { cache_.Clear(); }

 private:
  static sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, &tail) !=
        SQLITE_OK) {
      const EngineError failure = SqliteError(db, sql);
      sqlite3_finalize(st);
      throw failure;
    }
    if (st == nullptr) throw DatabaseError("La sentencia está vacía", sql);
    for (; tail && *tail; ++tail) {
      if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';') {
        sqlite3_finalize(st);
        throw DatabaseError("Solo se permite una sentencia por petición", sql);
      }
    }
    return st;
  }

  LruCache<Prepared> cache_{kCapacity, kMaxBytes, [](Prepared& p) { sqlite3_finalize(p.st); }};
};

// True when the innermost view or trigger of an access is the snapshot view or one of its
// triggers. SQLite names a view as the statement wrote it, so the names compare without case.
bool IsSnapshotPath(const char* inner) {
  if (!inner) return false;
  for (const char* name : {"IG_HISTT", "IG_HISTT_INS", "IG_HISTT_UPD", "IG_HISTT_DEL"})
    if (sqltext::EqualsNoCase(inner, name)) return true;
  return false;
}

// The name of a trigger that guards a table on a client connection.
std::string GuardTrigger(const std::string& table, const char* verb) {
  return "QZ_" + table + "_" + verb;
}

// Trigger statements that pass over (RAISE(IGNORE)) or refuse (RAISE(ABORT)) a row that breaks
// one of `rules`.
std::string Unless(const std::vector<RowRule>& rules, bool refuse) {
  std::string sql;
  for (const RowRule& rule : rules) {
    if (rule.condition.empty()) continue;
    sql += std::string("SELECT RAISE(") +
           (refuse ? "ABORT, '" + rule.refusal + "'" : std::string("IGNORE")) +
           ") WHERE NOT COALESCE((" + rule.condition + "), 0);";
  }
  return sql;
}

// A client connection reads each guarded table T (server/row_rules.h) through a temporary view
// of the same name (searched before the main schema) that shows the rows the session may see.
// Changes go to the table itself (the server names it main.T), where temporary triggers pass
// over the rows the session may not see and refuse a row written against the rules. The
// authorizer lets client statements read the tables themselves only through these views, or as
// the table a change writes.
std::vector<std::string> ClientRowObjects() {
  std::vector<std::string> sql;
  for (const std::string& name : RowGuardedTableNames())
    sql.push_back("CREATE TEMP VIEW " + name + " AS SELECT * FROM main." + name + " WHERE " +
                  VisibleRowCondition(name, name + "."));
  for (const TableDef& table : Catalog()) {
    if (!table.clientTable || table.view || !table.clientWritable) continue;
    const std::string& name = table.name;
    const std::string on = " ON main." + name + " FOR EACH ROW BEGIN ";
    const std::string insert =
        Unless(VisibleRowRules(name, "NEW."), true) + Unless({AuthorRule(name, "NEW.")}, true);
    if (!insert.empty())
      sql.push_back("CREATE TEMP TRIGGER " + GuardTrigger(name, "INS") + " BEFORE INSERT" + on +
                    insert + " END");
    if (!IsRowGuardedTable(name)) continue;
    const std::string skip = Unless(VisibleRowRules(name, "OLD."), false);
    sql.push_back("CREATE TEMP TRIGGER " + GuardTrigger(name, "UPD") + " BEFORE UPDATE" + on +
                  skip + Unless(VisibleRowRules(name, "NEW."), true) + " END");
    sql.push_back("CREATE TEMP TRIGGER " + GuardTrigger(name, "DEL") + " BEFORE DELETE" + on +
                  skip + " END");
  }
  // A user changes his own row of GN_USUAR only; the others are passed over.
  sql.push_back("CREATE TEMP TRIGGER QZ_GN_USUAR_UPD BEFORE UPDATE ON main.GN_USUAR FOR EACH ROW "
                "WHEN UPPER(OLD.COD_USUA) <> UPPER(quorix_user()) BEGIN SELECT RAISE(IGNORE); END");
  return sql;
}

bool Contains(const std::vector<std::string>& names, const char* name) {
  for (const std::string& n : names)
    if (sqltext::EqualsNoCase(n, name)) return true;
  return false;
}

// True when reading `column` of `table` checks a relation of `written`: SQLite reads the key of
// the parent row of a row written, and the columns of the rows that depend on it. Client
// statements never name the main schema, so only these checks read a company table there.
bool IsRelationCheck(const char* table, const char* column, const std::string& written) {
  if (!table || !column || written.empty()) return false;
  for (const RelationDef* r : RelationsOf(written))
    if (sqltext::EqualsNoCase(r->parent, table) && Contains(r->parentColumns, column)) return true;
  for (const RelationDef* r : DependentsOf(written))
    if (sqltext::EqualsNoCase(r->table, table) && Contains(r->columns, column)) return true;
  return false;
}

// The columns of GN_USUAR a user may change (in his own row; the server checks whose).
bool IsPersonalUserColumn(const char* column) {
  if (!column) return false;
  for (const char* name : {"NOM_USUA", "COD_LANG", "USU_MBOX", "PAS_MBOX"})
    if (sqltext::EqualsNoCase(column, name)) return true;
  return false;
}

class SqliteDatabase final : public Database {
 public:
  SqliteDatabase(const std::string& path, bool create, const ClientLogin* client) : path_(path) {
    // One thread at a time uses a connection (the pool leases it whole), so SQLite need not lock
    // the connection on every call.
    const int flags =
        SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw DatabaseError("No se pudo abrir la base de datos " + path + ": " + msg);
    }
    sqlite3_busy_timeout(db_, 10000);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // WAL with synchronous=NORMAL: a commit appends to the log without waiting for the disk, and
    // the log is synced at checkpoints. The database stays consistent after a crash or power
    // loss; only the last transactions before a power loss may be lost. The online run commits
    // one snapshot row at a time, so a sync per commit would cost more than the row itself.
    ExecuteScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    // The relations between the tables hold on every connection (SQLite checks them only when
    // asked).
    ExecuteScript(dialect_.RelationChecks(true));
    sqlite3_create_function_v2(db_, "quorix_session", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, this,
                               &SessionFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "quorix_company", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, this,
                               &CompanyFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "quorix_user", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, this,
                               &UserFunction, nullptr, nullptr, nullptr);
    // UPPER and LOWER map accented letters as the clients do ("ñandú" <-> "ÑANDÚ"), so a
    // comparison of upper-cased texts holds for names with accents.
    sqlite3_create_function_v2(
        db_, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
        reinterpret_cast<void*>(&UpperCase), &CaseFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        db_, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
        reinterpret_cast<void*>(&LowerCase), &CaseFunction, nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(db_, &Authorize, this);
    sqlite3_progress_handler(db_, 1000, &Progress, this);
    if (client) {
      for (const std::string& sql : ClientRowObjects()) ExecuteScript(sql);
      statementTimeout_ = std::chrono::milliseconds(client->statementTimeoutMs);
      clientOnly_ = true;
      clientMode_ = true;
    }
  }
  ~SqliteDatabase() override {
    statements_.Clear();
    sqlite3_close_v2(db_);
  }

  const Dialect& GetDialect() const override { return dialect_; }
  std::string DatabaseName() const override { return path_; }
  std::string HostName() const override { return "localhost"; }

  QueryResult Query(const std::string& sql, const std::vector<Variant>& params) override {
    StatementCache::Prepared& prepared = statements_.Get(db_, sql, clientMode_, writeTarget_);
    Statement st(prepared.st);
    Running running(*this);
    if (clientMode_ && !sqlite3_stmt_readonly(st.get()))
      throw DatabaseError("Solo se permiten consultas que no modifican datos", sql);
    BindAll(st, params, sql);
    const int n = sqlite3_column_count(st.get());
    if (!prepared.described || static_cast<int>(prepared.fields.size()) != n) Describe(prepared);
    QueryResult r;
    r.fields = prepared.fields;
    r.origins = prepared.origins;
    std::vector<bool> typed(n, true);
    for (int i = 0; i < n; ++i) typed[i] = r.fields[i].type != FieldType::Unknown;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
      std::vector<Variant> row;
      row.reserve(n);
      for (int i = 0; i < n; ++i) row.push_back(ReadColumn(st.get(), i, r.fields[i].type));
      r.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) Fail(sql);
    for (int i = 0; i < n; ++i) {
      if (typed[i]) continue;
      r.fields[i].type = FieldType::Float;
      for (const auto& row : r.rows) {
        if (!row[i].IsNull()) {
          r.fields[i].type = FieldFromValue(row[i]);
          break;
        }
      }
      if (r.fields[i].type == FieldType::String) r.fields[i].size = 255;
    }
    return r;
  }

  int64_t Execute(const std::string& sql, const std::vector<Variant>& params) override {
    Statement st(statements_.Get(db_, sql, clientMode_, writeTarget_).st);
    BindAll(st, params, sql);
    Running running(*this);
    const int64_t before = sqlite3_total_changes64(db_);
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) Fail(sql);
    // Total changes count the rows a view's triggers changed as well.
    return sqlite3_total_changes64(db_) - before;
  }

  int64_t ExecuteOwn(const std::string& sql, const std::vector<Variant>& params) override {
    const bool saved = clientMode_;
    clientMode_ = false;
    try {
      const int64_t changed = Execute(sql, params);
      clientMode_ = saved;
      return changed;
    } catch (...) {
      clientMode_ = saved;
      throw;
    }
  }

  void ExecuteScript(const std::string& sql) override {
    // A script may change the schema: the kept statements and what they know of their columns go.
    statements_.Clear();
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      EngineFault fault = SqliteFault(db_, err ? err : sqlite3_errmsg(db_));
      sqlite3_free(err);
      throw EngineError(std::move(fault), sql);
    }
  }

  void Begin(TxMode mode) override {
    Internal(mode == TxMode::ReadOnly ? "BEGIN" : "BEGIN IMMEDIATE");
  }
  void Commit() override { Internal("COMMIT"); }
  void Rollback() override {
    if (!sqlite3_get_autocommit(db_)) Internal("ROLLBACK");
  }
  void Savepoint(const std::string& name) override { Internal("SAVEPOINT " + name); }
  void ReleaseSavepoint(const std::string& name) override { Internal("RELEASE " + name); }
  void RollbackToSavepoint(const std::string& name) override {
    Internal("ROLLBACK TO " + name);
    Internal("RELEASE " + name);
  }

  void SetClientMode(bool on) override {
    if (!clientOnly_) clientMode_ = on;
  }
  void SetSession(int64_t sessionId, const std::vector<int>& companies,
                  const std::string& user) override {
    session_ = sessionId;
    companies_ = companies;
    user_ = user;
  }
  void SetWriteTarget(const std::string& table) override {
    // The authorizer judges a statement when it is prepared: statements are kept by the target
    // they were prepared for.
    writeTarget_ = sqltext::Upper(table);
  }

  void Interrupt() override {
    interrupted_ = true;
    sqlite3_interrupt(db_);
  }

 private:
  // The declared columns of a statement: names, types and the table column each comes from.
  static void Describe(StatementCache::Prepared& p) {
    const int n = sqlite3_column_count(p.st);
    p.fields.clear();
    p.origins.clear();
    for (int i = 0; i < n; ++i) {
      const std::string name = sqltext::Upper(sqlite3_column_name(p.st, i));
      p.fields.push_back(FieldFromDecl(name, sqlite3_column_decltype(p.st, i)));
      ColumnOrigin origin;
      if (const char* table = sqlite3_column_table_name(p.st, i)) {
        origin.table = sqltext::Upper(table);
        origin.column = sqltext::Upper(sqlite3_column_origin_name(p.st, i));
      }
      p.origins.push_back(origin);
    }
    p.described = true;
  }

  void BindAll(Statement& st, const std::vector<Variant>& params, const std::string& sql) {
    if (sqlite3_bind_parameter_count(st.get()) != static_cast<int>(params.size()))
      throw DatabaseError("El número de parámetros no coincide con la sentencia", sql);
    for (size_t i = 0; i < params.size(); ++i) {
      sqlite::Bind(st.get(), static_cast<int>(i + 1), params[i], sqltext::FormatDateTime);
    }
  }

  // Statements of the server itself (transactions and savepoints), run outside the client rules.
  void Internal(const std::string& sql) {
    const bool saved = clientMode_;
    clientMode_ = false;
    try {
      Statement st(statements_.Get(db_, sql, false).st);
      const int rc = sqlite3_step(st.get());
      if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw SqliteError(db_, sql);
    } catch (...) {
      clientMode_ = saved;
      throw;
    }
    clientMode_ = saved;
  }

  // While a statement runs: the deadline of a client statement, and what stopped it.
  class Running {
   public:
    explicit Running(SqliteDatabase& db) : db_(db) {
      db_.interrupted_ = false;
      db_.timedOut_ = false;
      db_.deadline_ = db_.clientMode_ && db_.statementTimeout_.count() > 0
                          ? std::chrono::steady_clock::now() + db_.statementTimeout_
                          : std::chrono::steady_clock::time_point::max();
    }
    ~Running() { db_.deadline_ = std::chrono::steady_clock::time_point::max(); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

   private:
    SqliteDatabase& db_;
  };

  [[noreturn]] void Fail(const std::string& sql) {
    EngineFault stopped;
    if (timedOut_) {
      stopped.kind = EngineFailure::TimeLimit;
      stopped.text = "La sentencia superó el tiempo máximo de " +
                     std::to_string(statementTimeout_.count() / 1000.0).substr(0, 4) +
                     " s y se canceló";
      throw EngineError(stopped, sql);
    }
    if (interrupted_) {
      stopped.kind = EngineFailure::Cancelled;
      stopped.text = "La sentencia se canceló";
      throw EngineError(stopped, sql);
    }
    throw SqliteError(db_, sql);
  }

  static int Progress(void* user) {
    auto* self = static_cast<SqliteDatabase*>(user);
    if (self->interrupted_) return 1;
    if (self->deadline_ != std::chrono::steady_clock::time_point::max() &&
        std::chrono::steady_clock::now() > self->deadline_) {
      self->timedOut_ = true;
      return 1;
    }
    return 0;
  }

  static void CompanyFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* self = static_cast<SqliteDatabase*>(sqlite3_user_data(ctx));
    const sqlite3_int64 code = sqlite3_value_int64(argv[0]);
    bool allowed = false;
    for (int c : self->companies_) allowed = allowed || c == code;
    sqlite3_result_int(ctx, allowed && sqlite3_value_type(argv[0]) != SQLITE_NULL ? 1 : 0);
  }

  static void CaseFunction(sqlite3_context* ctx, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    auto map = reinterpret_cast<std::string (*)(std::string_view)>(sqlite3_user_data(ctx));
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    const std::string mapped =
        map(std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(args[0]))));
    sqlite3_result_text(ctx, mapped.data(), static_cast<int>(mapped.size()), SQLITE_TRANSIENT);
  }

  static void UserFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    auto* self = static_cast<SqliteDatabase*>(sqlite3_user_data(ctx));
    sqlite3_result_text(ctx, self->user_.c_str(), static_cast<int>(self->user_.size()),
                        SQLITE_TRANSIENT);
  }

  static void SessionFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    auto* self = static_cast<SqliteDatabase*>(sqlite3_user_data(ctx));
    if (self->session_ == 0) {
      sqlite3_result_null(ctx);
    } else {
      sqlite3_result_int64(ctx, self->session_);
    }
  }

  static int Authorize(void* user, int action, const char* a, const char* b, const char* schema,
                       const char* inner) {
    auto* self = static_cast<SqliteDatabase*>(user);
    if (!self->clientMode_) return SQLITE_OK;
    switch (action) {
      case SQLITE_READ:
      case SQLITE_INSERT:
      case SQLITE_UPDATE:
      case SQLITE_DELETE:
        // The snapshot rows are reached only through the view IG_HISTT and its triggers.
        if (a && IsServerTable(a) && !IsSnapshotPath(inner)) return SQLITE_DENY;
        // On a client connection a guarded table is read only through its view, or as the
        // table the change being prepared writes.
        if (a && action == SQLITE_READ && self->clientOnly_ && schema &&
            !sqltext::EqualsNoCase(schema, "temp") && IsRowGuardedTable(a) &&
            !(inner && sqltext::EqualsNoCase(inner, a)) &&
            !sqltext::EqualsNoCase(a, self->writeTarget_) &&
            !IsRelationCheck(a, b, self->writeTarget_))
          return SQLITE_DENY;
        // Users are added and removed by the administration; a user changes only his personal
        // columns.
        if (a && sqltext::EqualsNoCase(a, "GN_USUAR") &&
            (action == SQLITE_INSERT || action == SQLITE_DELETE ||
             (action == SQLITE_UPDATE && !IsPersonalUserColumn(b))))
          return SQLITE_DENY;
        if (a && action != SQLITE_READ && IsClientReadOnlyTable(a)) return SQLITE_DENY;
        // The audit trail only grows; no one changes who wrote a row.
        if (a && (action == SQLITE_UPDATE || action == SQLITE_DELETE) && IsClientInsertOnlyTable(a))
          return SQLITE_DENY;
        if (a && b && action == SQLITE_UPDATE && sqltext::EqualsNoCase(b, AuthorColumn(a)))
          return SQLITE_DENY;
        // The engine's own tables (the schema, statistics, sequences) are no client's.
        if (a && sqltext::Upper(a).rfind("SQLITE_", 0) == 0) return SQLITE_DENY;
        return SQLITE_OK;
      case SQLITE_SELECT:
      case SQLITE_RECURSIVE: return SQLITE_OK;
      case SQLITE_FUNCTION:
        // The client functions, LIKE, and the server's own functions of its views and triggers.
        return b && (sqlfunctions::IsClientFunction(sqltext::Upper(b)) ||
                     sqltext::EqualsNoCase(b, "like") ||
                     sqltext::EqualsNoCase(b, "quorix_company") ||
                     sqltext::EqualsNoCase(b, "quorix_session") ||
                     sqltext::EqualsNoCase(b, "quorix_user"))
                   ? SQLITE_OK
                   : SQLITE_DENY;
      default:
        // ATTACH, DETACH, PRAGMA, every CREATE, DROP and ALTER, transactions and the rest.
        return SQLITE_DENY;
    }
  }

  sqlite3* db_ = nullptr;
  StatementCache statements_;
  std::string path_;
  Dialect dialect_{Dialect::Kind::Sqlite};
  bool clientMode_ = false;
  bool clientOnly_ = false;  // a connection for client statements only
  int64_t session_ = 0;
  std::vector<int> companies_;
  std::string user_;
  std::string writeTarget_;  // the company table a client change writes, while it is prepared
  std::chrono::milliseconds statementTimeout_{0};
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
  std::atomic<bool> interrupted_{false};
  bool timedOut_ = false;
};

}  // namespace

bool SqliteHasSchemaVersion(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    const std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw DatabaseError("No se pudo abrir la base de datos " + path + ": " + msg);
  }
  sqlite3_busy_timeout(db, 10000);
  sqlite3_stmt* st = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(db,
                         "SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                         "UPPER(name) = 'QZ_SCHEMA_VERSION'",
                         -1, &st, nullptr) == SQLITE_OK)
    found = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return found;
}

std::unique_ptr<Database> OpenSqlite(const std::string& path) {
  return std::make_unique<SqliteDatabase>(path, true, nullptr);
}

std::unique_ptr<Database> OpenSqliteClient(const std::string& path, const ClientLogin& login) {
  return std::make_unique<SqliteDatabase>(path, false, &login);
}

}  // namespace quorix

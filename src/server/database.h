#pragma once
// Database: one connection to the server's database (SQLite or PostgreSQL), its statements and
// the RAII transaction. Statements use "?" markers, bound in order from a vector of variants.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/data_packet.h"
#include "platform/variant.h"
#include "server/dialect.h"

namespace quorix {

// Where a result column comes from: a column of a table, or nothing for an expression.
struct ColumnOrigin {
  std::string table;   // upper case, empty for an expression
  std::string column;  // upper case
};

// The rows of a query, one field definition and one origin per column. Column names are upper
// case.
struct QueryResult {
  std::vector<FieldDef> fields;
  std::vector<ColumnOrigin> origins;
  std::vector<std::vector<Variant>> rows;
};

enum class TxMode { ReadOnly, ReadWrite };

class Database {
 public:
  virtual ~Database() = default;

  virtual const Dialect& GetDialect() const = 0;
  // Database and host names for the login answer.
  virtual std::string DatabaseName() const = 0;
  virtual std::string HostName() const = 0;

  // Runs one statement that returns rows. In client mode the statement must not change
  // anything. Throws DatabaseError with the engine's message and the statement.
  virtual QueryResult Query(const std::string& sql, const std::vector<Variant>& params = {}) = 0;
  // Runs one statement that changes rows and returns the number of rows it changed, including
  // rows changed through a view. Throws DatabaseError.
  virtual int64_t Execute(const std::string& sql, const std::vector<Variant>& params = {}) = 0;
  // Runs a statement the server wrote (never a client's) on a client connection, in its
  // transaction: on SQLite outside the client rules; on PostgreSQL with the client role's grants,
  // which reach the server's tables only where a write records itself (QZ_PETIC). Throws
  // DatabaseError.
  virtual int64_t ExecuteOwn(const std::string& sql, const std::vector<Variant>& params) {
    return Execute(sql, params);
  }
  // Runs a server-side script of statements without parameters. Throws DatabaseError.
  virtual void ExecuteScript(const std::string& sql) = 0;

  virtual void Begin(TxMode mode) = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // Savepoints inside a transaction, for per-record errors of a delta.
  virtual void Savepoint(const std::string& name) = 0;
  virtual void ReleaseSavepoint(const std::string& name) = 0;
  virtual void RollbackToSavepoint(const std::string& name) = 0;

  // Client mode: statements run with the rights of client statements only (on SQLite an
  // authorizer refusing ATTACH, PRAGMA, DDL and the server's own tables; on PostgreSQL the
  // client role, which cannot change the schema).
  virtual void SetClientMode(bool on) = 0;
  // The session whose rows the snapshot view IG_HISTT shows (0 = none), the companies whose rows
  // the client statements of a client connection see and change, and the user whose own row of
  // GN_USUAR they may change. On PostgreSQL the server writes them for the connection's backend
  // on an owner connection; all empty clears them.
  virtual void SetSession(int64_t sessionId, const std::vector<int>& companies = {},
                          const std::string& user = {}) = 0;
  // The table the next client changes write (empty: none). On SQLite the changes of a company
  // table name it main.TABLE and may read it directly, and the checks of the table's relations
  // read the keys of its parents and dependents there; elsewhere nothing changes.
  virtual void SetWriteTarget(const std::string&) {}
  // Stops the statement that runs on this connection, from another thread; it fails with
  // DatabaseError. Does nothing when none runs.
  virtual void Interrupt() = 0;
};

// Opens SQLite for a path, PostgreSQL for a "postgresql://" URL or a libpq "key=value" text.
// Throws DatabaseError when the database cannot be opened.
std::unique_ptr<Database> OpenDatabase(const std::string& target);
bool IsPostgresTarget(const std::string& target);
// Throws Error naming the path when `target` is a SQLite path and no such file exists.
void RequireExistingDatabase(const std::string& target);
// Throws Error naming the target unless it is a database that `qz seed` made (it holds the
// schema's versions): only the seed creates one, every other program opens what exists. A SQLite
// file is read without being changed.
void RequireSeededDatabase(const std::string& target);

// How client connections reach the database and how long their statements may run.
struct ClientLogin {
  // PostgreSQL: the login role of client statements and its password (empty: none).
  std::string user = Dialect::kClientRole;
  std::string password;
  // A client statement running longer than this fails (0: no limit).
  int statementTimeoutMs = 0;
  // PostgreSQL: runs a statement of the server's own on a connection of the owner; what a client
  // connection's backend may see is written there. Unset, the client connection opens an owner
  // connection of its own for it.
  std::function<void(const std::string& sql, const std::vector<Variant>& params)> ownerStatement;
};
// A connection for client statements only: on SQLite the authorizer's client rules hold for
// every statement and each company table is reached through a view of the session's companies;
// on PostgreSQL it logs in as the client role, whose grants and row policies say the same.
// Throws DatabaseError.
std::unique_ptr<Database> OpenClientDatabase(const std::string& target, const ClientLogin& login);

// A transaction that rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db, TxMode mode = TxMode::ReadWrite);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Database& db_;
  bool open_ = true;
};

// Client mode for the lifetime of the object.
class ClientScope {
 public:
  explicit ClientScope(Database& db) : db_(db) { db_.SetClientMode(true); }
  ~ClientScope() { db_.SetClientMode(false); }
  ClientScope(const ClientScope&) = delete;
  ClientScope& operator=(const ClientScope&) = delete;

 private:
  Database& db_;
};

// The company table client changes write, for the lifetime of the object (see SetWriteTarget).
class WriteTargetScope {
 public:
  WriteTargetScope(Database& db, const std::string& table) : db_(db) { db_.SetWriteTarget(table); }
  ~WriteTargetScope() { db_.SetWriteTarget({}); }
  WriteTargetScope(const WriteTargetScope&) = delete;
  WriteTargetScope& operator=(const WriteTargetScope&) = delete;

 private:
  Database& db_;
};

}  // namespace quorix

#pragma once
// Dialect: everything that differs between the SQL engines the server runs on, one function per
// difference. Statements common to both engines are written once elsewhere.

#include <string>
#include <vector>

namespace quorix {

struct ColumnDef;
struct RelationDef;
struct TableDef;

class Dialect {
 public:
  enum class Kind { Sqlite, Postgres };

  explicit Dialect(Kind kind) : kind_(kind) {}
  Kind GetKind() const { return kind_; }

  // The engine code of the login answer ("SQLITE" or "PG").
  std::string EngineCode() const;
  // The SQL type of a column in CREATE TABLE.
  std::string ColumnType(const ColumnDef& column) const;
  // CREATE TABLE for a table of the catalog.
  std::string CreateTable(const TableDef& table) const;
  // The constraint of a relation, as CREATE TABLE and ALTER TABLE ... ADD write it.
  std::string RelationConstraint(const RelationDef& relation) const;
  // The statement that adds a relation to its table without checking the rows already there
  // (PostgreSQL: NOT VALID; SQLite cannot add one to a table, which is rebuilt instead), and the
  // one that checks them and marks the relation valid.
  std::string AddRelation(const RelationDef& relation) const;
  std::string ValidateRelation(const RelationDef& relation) const;
  // The statement that turns the relations' checks on or off for the connection (SQLite only:
  // its checks are off by default, and a table is rebuilt with them off).
  std::string RelationChecks(bool on) const;
  // Statements that create the session function quorix_session() (PostgreSQL; SQLite registers
  // it on each connection instead) and the per-session view IG_HISTT over IG_HISTT_SES.
  std::vector<std::string> SnapshotObjects() const;
  // Statements that give the client role its rights on the client tables (PostgreSQL only).
  std::vector<std::string> ClientRights(const std::vector<std::string>& writable,
                                        const std::vector<std::string>& readOnly) const;
  // Statements that let the client role log in, keep it to the personal columns of GN_USUAR and
  // show it only the rows of the session's companies in `companyTables` (PostgreSQL only; on
  // SQLite each client connection does the same for itself).
  std::vector<std::string> ClientLoginAndPolicies(
      const std::vector<std::string>& companyTables) const;
  // Statements that give the client role a client table created after the first schema: its
  // rights and, for a company table, the policy of the session's companies (PostgreSQL only;
  // the policy calls quorix_company once per row, see ConnectionSessions for the faster one).
  std::vector<std::string> NewClientTable(const std::string& table, bool companyRows) const;
  // Statements that let the client role change only the session user's own row of GN_USUAR
  // (PostgreSQL only; on SQLite each client connection does the same for itself).
  std::vector<std::string> OwnUserRowPolicy() const;
  // Statements that hold the client role to the row rules of server/row_rules.h beyond the
  // session's companies (whose policies come with ClientLoginAndPolicies), to reading the tables
  // clients only read, to adding rows to the tables they only add to, and to leaving a row's
  // author as it is; they also create quorix_user(), the session's user, which every rule that
  // names the user reads (PostgreSQL only; on SQLite each client connection does the same for
  // itself).
  std::vector<std::string> ClientRowRules() const;
  // Statements that make what the client role's policies and the snapshot view let through
  // depend on the table QZ_CONEX, which the server alone writes, by the backend of each client
  // connection (PostgreSQL only; nothing a client statement sets changes it). The policies of
  // `companyTables` are written anew to read the session's companies once per statement.
  std::vector<std::string> ConnectionSessions(const std::vector<std::string>& companyTables) const;
  // The statement that stores what a client connection's backend may see: `?` markers for the
  // backend, the session, the companies (an array text "{1,2}") and the user. Then the statement
  // that clears it, with a marker for the backend. PostgreSQL only.
  static const char* BindConnectionSql();
  static const char* UnbindConnectionSql();
  // Statements that let a client connection record the answer of its session's write in the
  // write's own transaction: the client role adds and replaces the row of QZ_PETIC of the
  // connection's session only (PostgreSQL only; on SQLite the server writes them outside the client
  // rules).
  std::vector<std::string> RequestReplies() const;
  // The statement that locks the schema version table for a migration (empty on SQLite, whose
  // write transactions already exclude each other).
  std::string LockSchemaVersion() const;

  // Statements that tell the query planner what the permission table IG_PINDM looks like
  // (SQLite only: without statistics its planner would not join the panel's permitted items
  // through the index on the trimmed code, and the join would compare every pair of rows).
  std::vector<std::string> PermissionPlannerHints() const;

  // The role client statements run as on PostgreSQL.
  static constexpr const char* kClientRole = "quorix_client";

 private:
  Kind kind_;
};

}  // namespace quorix

/*
 * Builds the SQL text that differs between SQLite and PostgreSQL; nothing here runs a statement,
 * so the caller executes each list in the order given. A function that has nothing to do on the
 * current engine returns an empty string or list. On PostgreSQL the lists build on one another:
 * ClientLoginAndPolicies creates quorix_company and the policies QZ_EMPRESA, OwnUserRowPolicy
 * creates QZ_PROPIO, ClientRowRules rewrites QZ_PROPIO and adds the other row rules, and
 * ConnectionSessions then points all of these at the table QZ_CONEX. On SQLite the work lies in
 * the snapshot triggers, the foreign key switch and the planner figures.
 */
#include "server/dialect.h"

#include "server/row_rules.h"
#include "server/schema.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

// The view and the SQLite insert trigger share this list, so the NEW values in that trigger must
// keep exactly this order. SES_HIST is left out because a client never names its session.
const char* kSnapshotColumns =
    "ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_HIST, TIP_VARI, VAL_VARI, COD_VARI, VAL_ANTE";

// With no session, quorix_session() is NULL, the comparison is not true for any row, and the view
// is empty.
std::string SnapshotView() {
  return std::string("CREATE VIEW IG_HISTT AS SELECT ") + kSnapshotColumns +
         " FROM IG_HISTT_SES WHERE SES_HIST = quorix_session()";
}

using sqltext::Join;

}  // namespace

std::string Dialect::EngineCode() const { return kind_ == Kind::Sqlite ? "SQLITE" : "PG"; }

// The size counts for VarChar alone: a size of 8 gives VARCHAR(8). Binary data is the one kind
// whose type name depends on the engine.
std::string Dialect::ColumnType(const ColumnDef& column) const {
  switch (column.kind) {
    case ColumnKind::VarChar: return "VARCHAR(" + std::to_string(column.size) + ")";
    case ColumnKind::SmallInt: return "SMALLINT";
    case ColumnKind::Integer: return "INTEGER";
    case ColumnKind::BigInt: return "BIGINT";
    case ColumnKind::Float: return "DOUBLE PRECISION";
    case ColumnKind::DateTime: return "TIMESTAMP";
    case ColumnKind::Memo: return "TEXT";
    case ColumnKind::Blob: return kind_ == Kind::Sqlite ? "BLOB" : "BYTEA";
  }
  // Reached only by a value outside the enumerators, as every one of them returns above.
  return "TEXT";
}

// The two column lists pair up by position, so columns[0] refers to parentColumns[0] and both must
// have the same length.
std::string Dialect::RelationConstraint(const RelationDef& r) const {
  return "CONSTRAINT " + r.name + " FOREIGN KEY (" + Join(r.columns, ", ") + ") REFERENCES " +
         r.parent + " (" + Join(r.parentColumns, ", ") + ")";
}

// NOT VALID still checks rows written from now on; rows already present wait for ValidateRelation,
// which finds the constraint by the same name.
std::string Dialect::AddRelation(const RelationDef& relation) const {
  return "ALTER TABLE " + relation.table + " ADD " + RelationConstraint(relation) + " NOT VALID";
}

std::string Dialect::ValidateRelation(const RelationDef& relation) const {
  return "ALTER TABLE " + relation.table + " VALIDATE CONSTRAINT " + relation.name;
}

std::string Dialect::RelationChecks(bool on) const {
  if (kind_ != Kind::Sqlite) return {};
  return on ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF";
}

// Relations are not part of the text. For a column A, an integer that is required and is the key,
// it gives "A INTEGER NOT NULL" followed by "PRIMARY KEY (A)"; a table without a key gets no such
// clause.
std::string Dialect::CreateTable(const TableDef& table) const {
  std::vector<std::string> parts;
  for (const ColumnDef& c : table.columns) {
    std::string p = c.name + " " + ColumnType(c);
    if (c.notNull) p += " NOT NULL";
    if (!c.defaultSql.empty()) p += " DEFAULT " + c.defaultSql;
    parts.push_back(p);
  }
  if (!table.primaryKey.empty())
    parts.push_back("PRIMARY KEY (" + Join(table.primaryKey, ", ") + ")");
  return "CREATE TABLE " + table.name + " (\n  " + Join(parts, ",\n  ") + "\n)";
}

std::vector<std::string> Dialect::SnapshotObjects() const {
  // The function comes first because the column default and the view both call it. PostgreSQL can
  // write through so simple a view by itself; the default then fills SES_HIST, which the view does
  // not show.
  if (kind_ == Kind::Postgres) {
    return {
        "CREATE OR REPLACE FUNCTION quorix_session() RETURNS bigint LANGUAGE sql STABLE AS "
        "$$ SELECT NULLIF(current_setting('quorix.session', true), '')::bigint $$",
        "ALTER TABLE IG_HISTT_SES ALTER COLUMN SES_HIST SET DEFAULT quorix_session()",
        SnapshotView(),
    };
  }
  // Uses the OLD key, so an update that changes COD_EMPR or RMT_HIST still finds its row. The
  // session test keeps the change away from another session's row with the same key.
  const std::string key =
      " WHERE SES_HIST = quorix_session() AND COD_EMPR = OLD.COD_EMPR AND RMT_HIST = OLD.RMT_HIST";
  // A view is read-only in SQLite, so each kind of write needs an INSTEAD OF trigger that
  // redirects it to IG_HISTT_SES. The insert adds the session itself; the update leaves SES_HIST
  // untouched.
  return {
      SnapshotView(),
      std::string("CREATE TRIGGER IG_HISTT_INS INSTEAD OF INSERT ON IG_HISTT BEGIN "
                  "INSERT INTO IG_HISTT_SES (SES_HIST, ") +
          kSnapshotColumns +
          ") VALUES (quorix_session(), NEW.ACT_USUA, NEW.ACT_HORA, NEW.ACT_ESTA, NEW.COD_EMPR, "
          "NEW.RMT_HIST, NEW.TIP_VARI, NEW.VAL_VARI, NEW.COD_VARI, NEW.VAL_ANTE); END",
      "CREATE TRIGGER IG_HISTT_UPD INSTEAD OF UPDATE ON IG_HISTT BEGIN "
      "UPDATE IG_HISTT_SES SET ACT_USUA = NEW.ACT_USUA, ACT_HORA = NEW.ACT_HORA, "
      "ACT_ESTA = NEW.ACT_ESTA, COD_EMPR = NEW.COD_EMPR, RMT_HIST = NEW.RMT_HIST, "
      "TIP_VARI = NEW.TIP_VARI, VAL_VARI = NEW.VAL_VARI, COD_VARI = NEW.COD_VARI, "
      "VAL_ANTE = NEW.VAL_ANTE" +
          key + "; END",
      "CREATE TRIGGER IG_HISTT_DEL INSTEAD OF DELETE ON IG_HISTT BEGIN "
      "DELETE FROM IG_HISTT_SES" +
          key + "; END",
  };
}

namespace {

// The client role sees and changes only the rows of the session's companies.
std::vector<std::string> CompanyPolicy(const std::string& table, const std::string& role) {
  // USING filters the rows that can be read or changed, and WITH CHECK tests the row as written,
  // so a row cannot be moved to a company outside the session. quorix_company must exist before
  // the policy is created.
  return {"ALTER TABLE " + table + " ENABLE ROW LEVEL SECURITY",
          "CREATE POLICY QZ_EMPRESA ON " + table + " TO " + role +
              " USING (quorix_company(COD_EMPR)) WITH CHECK (quorix_company(COD_EMPR))"};
}

}  // namespace

std::vector<std::string> Dialect::ClientRights(const std::vector<std::string>& writable,
                                               const std::vector<std::string>& readOnly) const {
  if (kind_ != Kind::Postgres) return {};
  // The role must exist before the grants that name it. The last statement makes the owner a
  // member of the role, which PostgreSQL requires before it can switch to it. Both table lists
  // need at least one name, or the GRANT has no object and does not parse.
  const std::string role = kClientRole;
  return {
      // Roles belong to the whole cluster: another database, or the administrator, may have
      // created it already; then an owner without the right to create roles needs none.
      "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + role +
          "') THEN CREATE ROLE " + role +
          " NOLOGIN; END IF; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$",
      "DO $$ BEGIN EXECUTE format('GRANT USAGE ON SCHEMA %I TO " + role +
          "', current_schema()); END $$",
      "GRANT SELECT, INSERT, UPDATE, DELETE ON " + Join(writable, ", ") + " TO " + role,
      "GRANT SELECT ON " + Join(readOnly, ", ") + " TO " + role,
      "DO $$ BEGIN IF NOT pg_has_role(current_user, '" + role +
          "', 'MEMBER') THEN "
          "EXECUTE format('GRANT " +
          role + " TO %I', current_user); END IF; END $$",
  };
}

std::vector<std::string> Dialect::ClientLoginAndPolicies(
    const std::vector<std::string>& companyTables) const {
  if (kind_ != Kind::Postgres) return {};
  const std::string role = kClientRole;
  // The table-wide UPDATE right is revoked before the column grant because it would otherwise go
  // on covering every column. In quorix_company a setting of '1,2' becomes {1,2}: code 2 passes
  // and code 3 does not. An unset or blank setting becomes NULL, so no row passes.
  std::vector<std::string> sql = {
      // Another database of the cluster may be changing the role at the same moment; an owner
      // without the right leaves it to the operator.
      "DO $$ BEGIN IF NOT (SELECT rolcanlogin FROM pg_roles WHERE rolname = '" + role +
          "') THEN ALTER ROLE " + role + " LOGIN; END IF; EXCEPTION WHEN OTHERS THEN NULL; END $$",
      "REVOKE INSERT, UPDATE, DELETE ON GN_USUAR FROM " + role,
      "GRANT UPDATE (NOM_USUA, COD_LANG, USU_MBOX, PAS_MBOX) ON GN_USUAR TO " + role,
      "CREATE OR REPLACE FUNCTION quorix_company(code integer) RETURNS boolean LANGUAGE sql STABLE AS "
      "$$ SELECT code = ANY (string_to_array(NULLIF(current_setting('quorix.companies', true), ''), ',')::int[]) $$",
  };
  // Runs after quorix_company has been added to the list, since each policy refers to it.
  for (const std::string& table : companyTables)
    for (std::string& policy : CompanyPolicy(table, role)) sql.push_back(std::move(policy));
  return sql;
}

std::vector<std::string> Dialect::NewClientTable(const std::string& table, bool companyRows) const {
  if (kind_ != Kind::Postgres) return {};
  const std::string role = kClientRole;
  // The policy calls quorix_company, so ClientLoginAndPolicies must have run on this schema
  // earlier. Without companyRows the table gets only its rights and row security stays off.
  std::vector<std::string> sql = {"GRANT SELECT, INSERT, UPDATE, DELETE ON " + table + " TO " +
                                  role};
  if (companyRows)
    for (std::string& policy : CompanyPolicy(table, role)) sql.push_back(std::move(policy));
  return sql;
}

// Once row security is on, a command without a policy reaches no row, so QZ_LEER is needed to keep
// every user row readable. QZ_PROPIO has no WITH CHECK, and PostgreSQL then applies its USING
// condition to the new row too: an update cannot turn the user's row into another user's.
// Comparing in upper case lets the login "demo" match "DEMO".
std::vector<std::string> Dialect::OwnUserRowPolicy() const {
  if (kind_ != Kind::Postgres) return {};
  const std::string role = kClientRole;
  return {
      "ALTER TABLE GN_USUAR ENABLE ROW LEVEL SECURITY",
      "CREATE POLICY QZ_LEER ON GN_USUAR FOR SELECT TO " + role + " USING (true)",
      "CREATE POLICY QZ_PROPIO ON GN_USUAR FOR UPDATE TO " + role +
          " USING (UPPER(COD_USUA) = UPPER(current_setting('quorix.login', true)))",
  };
}

// Must run before ConnectionSessions: both define quorix_user(), and running this one later would
// bring back the version that reads the setting quorix.login.
std::vector<std::string> Dialect::ClientRowRules() const {
  if (kind_ != Kind::Postgres) return {};
  const std::string role = kClientRole;
  std::vector<std::string> sql = {
      "CREATE OR REPLACE FUNCTION quorix_user() RETURNS text LANGUAGE sql STABLE AS "
      "$$ SELECT NULLIF(current_setting('quorix.login', true), '') $$",
      // The user's own row of GN_USUAR, through the one function that names the user.
      "DROP POLICY IF EXISTS QZ_PROPIO ON GN_USUAR",
      "CREATE POLICY QZ_PROPIO ON GN_USUAR FOR UPDATE TO " + role +
          " USING (UPPER(COD_USUA) = UPPER(quorix_user()))",
      "REVOKE INSERT, UPDATE, DELETE ON " + Join(ClientTableNames(false), ", ") + " FROM " + role,
  };
  for (const TableDef& table : Catalog()) {
    // Only real tables that clients may write get row rules here; the read-only ones have just
    // lost their write rights in the statement above.
    if (!table.clientTable || table.view || !table.clientWritable) continue;
    const std::string& name = table.name;
    const std::string author = AuthorColumn(name);
    if (table.clientInsertsOnly) {
      sql.push_back("REVOKE UPDATE, DELETE ON " + name + " FROM " + role);
    } else if (!author.empty()) {
      // PostgreSQL cannot take one column out of a table-wide right, so UPDATE is revoked and
      // granted again on every column but the author. For columns A, B and C with author B, the
      // grant names A and C.
      std::vector<std::string> others;
      for (const ColumnDef& c : table.columns)
        if (c.name != author) others.push_back(c.name);
      sql.push_back("REVOKE UPDATE ON " + name + " FROM " + role);
      sql.push_back("GRANT UPDATE (" + Join(others, ", ") + ") ON " + name + " TO " + role);
    }
    // A company table has the policy of the session's companies already (its first rule); its
    // other rules restrict that policy.
    std::vector<RowRule> rules = VisibleRowRules(name, name + ".");
    const bool company = IsCompanyTable(name);
    // Relies on VisibleRowRules putting the company rule first for a company table; with another
    // order this would drop a different rule and repeat the company one.
    if (company) rules.erase(rules.begin());
    if (rules.empty() && author.empty()) continue;
    // A table outside the company set has no permissive policy yet. Restrictive policies only
    // narrow what a permissive one admits, so QZ_VISIBLE is created even when the table has an
    // author rule alone, with the condition "true"; without it no row would pass.
    if (!company) {
      std::string condition = VisibleRowCondition(name, name + ".");
      if (condition.empty()) condition = "true";
      sql.push_back("ALTER TABLE " + name + " ENABLE ROW LEVEL SECURITY");
      sql.push_back("CREATE POLICY QZ_VISIBLE ON " + name + " TO " + role + " USING (" + condition +
                    ") WITH CHECK (" + condition + ")");
    } else {
      // Restrictive policies are joined with AND to QZ_EMPRESA, whereas further permissive ones
      // would be joined with OR and widen access. Numbering from 1 keeps the names distinct within
      // a table: two remaining rules become QZ_REGLA_1 and QZ_REGLA_2.
      for (size_t i = 0; i < rules.size(); ++i)
        sql.push_back("CREATE POLICY QZ_REGLA_" + std::to_string(i + 1) + " ON " + name +
                      " AS RESTRICTIVE TO " + role + " USING (" + rules[i].condition +
                      ") WITH CHECK (" + rules[i].condition + ")");
    }
    // Applies to inserts alone, as the author column can no longer be updated after the column
    // grant above.
    if (!author.empty())
      sql.push_back("CREATE POLICY QZ_AUTOR ON " + name + " AS RESTRICTIVE FOR INSERT TO " + role +
                    " WITH CHECK (" + AuthorRule(name, name + ".").condition + ")");
  }
  return sql;
}

std::vector<std::string> Dialect::ConnectionSessions(
    const std::vector<std::string>& companyTables) const {
  if (kind_ != Kind::Postgres) return {};
  // The functions run with their owner's rights on the table, with the schema named and the
  // temporary schema searched last, so that no object of a client's can stand in for the table.
  const auto definer = [](const std::string& name, const std::string& returns,
                          const std::string& column) {
    return "DO $do$ BEGIN EXECUTE format('CREATE OR REPLACE FUNCTION " + name + " RETURNS " +
           returns +
           " LANGUAGE sql STABLE SECURITY DEFINER SET search_path = %I, pg_temp AS "
           "$f$ SELECT " +
           column +
           " FROM %I.QZ_CONEX WHERE PID_CONE = pg_backend_pid() $f$', current_schema(), "
           "current_schema()); END $do$";
  };
  const std::string role = kClientRole;
  // The table comes first because the functions select from it. Replacing a function, rather than
  // dropping it, keeps the view, the default and the policies that use it, but needs the same
  // return type as before. DROP POLICY has no IF EXISTS, so QZ_PROPIO must already be there.
  std::vector<std::string> sql = {
      "CREATE TABLE QZ_CONEX (PID_CONE INTEGER PRIMARY KEY, SES_CONE BIGINT, "
      "EMP_CONE INTEGER[] NOT NULL, USU_CONE VARCHAR(8))",
      "REVOKE ALL ON QZ_CONEX FROM PUBLIC",
      definer("quorix_session()", "bigint", "SES_CONE"),
      definer("quorix_companies()", "integer[]", "EMP_CONE"),
      definer("quorix_login()", "text", "USU_CONE"),
      // The rules that name the session's user (notes, log rows) read it from there too.
      "CREATE OR REPLACE FUNCTION quorix_user() RETURNS text LANGUAGE sql STABLE AS "
      "$$ SELECT quorix_login() $$",
      // The policy of a company table created later calls quorix_company.
      "CREATE OR REPLACE FUNCTION quorix_company(code integer) RETURNS boolean LANGUAGE sql "
      "STABLE AS $$ SELECT code = ANY (quorix_companies()) $$",
      "DROP POLICY QZ_PROPIO ON GN_USUAR",
      "CREATE POLICY QZ_PROPIO ON GN_USUAR FOR UPDATE TO " + role +
          " USING (UPPER(COD_USUA) = UPPER(quorix_login()))",
      // A condition of a client statement is not evaluated on other sessions' rows before the
      // view's own.
      "ALTER VIEW IG_HISTT SET (security_barrier = true)",
  };
  // The companies are read once per statement, not once per row.
  const std::string companies = "(COD_EMPR = ANY ((SELECT quorix_companies())::integer[]))";
  // The cast in the condition makes ANY take the array itself; a bare subquery would be compared
  // row by row, an integer against an array. Each table listed must already have its QZ_EMPRESA.
  for (const std::string& table : companyTables) {
    sql.push_back("DROP POLICY QZ_EMPRESA ON " + table);
    sql.push_back("CREATE POLICY QZ_EMPRESA ON " + table + " TO " + role + " USING " + companies +
                  " WITH CHECK " + companies);
  }
  return sql;
}

// A backend has one row at most, so binding it again replaces the session, companies and user
// together. EMP_CONE cannot be null: a session without companies passes "{}".
const char* Dialect::BindConnectionSql() {
  return "INSERT INTO QZ_CONEX (PID_CONE, SES_CONE, EMP_CONE, USU_CONE) VALUES (?, ?, "
         "CAST(? AS INTEGER[]), ?) ON CONFLICT (PID_CONE) DO UPDATE SET SES_CONE = "
         "EXCLUDED.SES_CONE, EMP_CONE = EXCLUDED.EMP_CONE, USU_CONE = EXCLUDED.USU_CONE";
}

// After this the functions return NULL for that backend, and the policies built on them admit no
// row.
const char* Dialect::UnbindConnectionSql() { return "DELETE FROM QZ_CONEX WHERE PID_CONE = ?"; }

std::vector<std::string> Dialect::RequestReplies() const {
  if (kind_ != Kind::Postgres) return {};
  const std::string role = kClientRole;
  // The subquery lets the session be looked up once per statement. For a connection without a
  // session it is NULL, so no row can be read or written.
  const std::string own = "(ID_SESI = (SELECT quorix_session()))";
  return {
      "REVOKE ALL ON QZ_PETIC FROM PUBLIC",
      "GRANT SELECT, INSERT, UPDATE ON QZ_PETIC TO " + role,
      "ALTER TABLE QZ_PETIC ENABLE ROW LEVEL SECURITY",
      "CREATE POLICY QZ_PROPIA ON QZ_PETIC TO " + role + " USING " + own + " WITH CHECK " + own,
  };
}

// The lock lasts until the transaction ends, so it must be taken inside the migration's own. A
// second migration waits here while plain reads of the table continue.
std::string Dialect::LockSchemaVersion() const {
  return kind_ == Kind::Postgres ? "LOCK TABLE QZ_SCHEMA_VERSION IN EXCLUSIVE MODE" : "";
}

// The first ANALYZE makes sure sqlite_stat1 exists, its measured rows are then replaced, and the
// last one makes the connection load the new figures. In a stat text the first number is the rows
// in the index and each later one the average rows that share the leading columns: '1000000 2 1'
// means about 2 rows per value of the first column and 1 per pair.
std::vector<std::string> Dialect::PermissionPlannerHints() const {
  if (kind_ != Kind::Sqlite) return {};
  // Fixed figures rather than measured ones, so the plan does not depend on how full the table
  // was when it was measured: many rows per company, about one per trimmed code.
  return {
      "ANALYZE IG_PINDM",
      "DELETE FROM sqlite_stat1 WHERE tbl = 'IG_PINDM'",
      "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES "
      "('IG_PINDM', 'IX_IG_PINDM_VAIN', '1000000 2 1'), "
      "('IG_PINDM', (SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'IG_PINDM' "
      "AND name LIKE 'sqlite_autoindex_%'), '1000000 100000 2 1 1')",
      "ANALYZE sqlite_schema",
  };
}

}  // namespace quorix

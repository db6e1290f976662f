#include "server/migrations.h"

#include "platform/error.h"
#include "server/relations.h"
#include "server/schema.h"
#include "server/server_clock.h"

namespace quorix {

namespace {

void CreateBaseSchema(Database& db) {
  const Dialect& dialect = db.GetDialect();
  for (const TableDef& table : Catalog()) {
    if (table.view || table.name == "QZ_SCHEMA_VERSION" || table.since > 1) continue;
    db.ExecuteScript(dialect.CreateTable(AsOfVersion(table, 1)));
  }
  for (const std::string& sql : dialect.SnapshotObjects()) db.ExecuteScript(sql);
  db.ExecuteScript("CREATE INDEX IX_IG_HVARI_FECHA ON IG_HVARI (COD_EMPR, COD_VARI, FEC_FINA)");
  db.ExecuteScript("CREATE INDEX IX_IG_HISTO_FECHA ON IG_HISTO (COD_EMPR, COD_INDI, FEC_FINA)");
  for (const std::string& sql :
       dialect.ClientRights(ClientTableNames(true, 1), ClientTableNames(false, 1)))
    db.ExecuteScript(sql);
}

// The panel joins its items to their permissions on the trimmed codes.
void IndexPermissions(Database& db) {
  // The index is on the expression, so a query has to write RTRIM(COD_VAIN) in the same way to
  // profit from it.
  db.ExecuteScript("CREATE INDEX IX_IG_PINDM_VAIN ON IG_PINDM (RTRIM(COD_VAIN), COD_EMPR)");
  for (const std::string& sql : db.GetDialect().PermissionPlannerHints()) db.ExecuteScript(sql);
}

// The online panel reads one value per row from the session's snapshot by code and row type.
void IndexSnapshotCodes(Database& db) {
  db.ExecuteScript(
      "CREATE INDEX IX_IG_HISTT_SES_COD ON IG_HISTT_SES (SES_HIST, COD_VARI, TIP_VARI)");
}

// Client statements run as a login of their own, limited to their users' companies.
void RestrictClients(Database& db) {
  for (const std::string& sql : db.GetDialect().ClientLoginAndPolicies(CompanyTableNames(4)))
    db.ExecuteScript(sql);
}

// A client changes his own row of the users only.
void RestrictUserRows(Database& db) {
  for (const std::string& sql : db.GetDialect().OwnUserRowPolicy()) db.ExecuteScript(sql);
}

// The organisational tree's nodes, which name the level codes of the contracts.
void CreateLevelTree(Database& db) {
  const Dialect& dialect = db.GetDialect();
  db.ExecuteScript(dialect.CreateTable(*FindTable("NM_NIVEL")));
  for (const std::string& sql : dialect.NewClientTable("NM_NIVEL", true)) db.ExecuteScript(sql);
}

// Clients only read the shared settings, only add to the audit trail, and keep to the row
// rules of notes and log rows.
void RestrictSharedRows(Database& db) {
  for (const std::string& sql : db.GetDialect().ClientRowRules()) db.ExecuteScript(sql);
}

// What a client connection may see is kept by the server, not by the connection's settings.
void KeepConnectionSessions(Database& db) {
  for (const std::string& sql : db.GetDialect().ConnectionSessions(CompanyTableNames(8)))
    db.ExecuteScript(sql);
}

// The relations between the tables: a contract's employee, an employee's company, a history's
// variable or indicator, a permission's user and company, a note's files and mail details.
void MakeRelations(Database& db) { AddRelations(db, 9); }

// Migrations run with the relations' checks off (SQLite rebuilds tables, which drops and
// renames parents under their dependents); the connection checks them again afterwards. The
// setting only takes effect outside a transaction.
class RelationChecksOff {
 public:
  explicit RelationChecksOff(Database& db) : db_(db) {
    const std::string off = db_.GetDialect().RelationChecks(false);
    if (!off.empty()) db_.ExecuteScript(off);
  }
  ~RelationChecksOff() {
    const std::string on = db_.GetDialect().RelationChecks(true);
    try {
      if (!on.empty()) db_.ExecuteScript(on);
    } catch (...) {
      // Nothing else runs on a connection whose migration failed.
    }
  }
  RelationChecksOff(const RelationChecksOff&) = delete;
  RelationChecksOff& operator=(const RelationChecksOff&) = delete;

 private:
  Database& db_;
};

// A restarted server, or another one on the same database, resumes a session from its row.
void KeepSessions(Database& db) {
  const TableDef& sessions = *FindTable("QZ_SESION");
  for (const ColumnDef& column : sessions.columns)
    if (column.since == 10)
      db.ExecuteScript("ALTER TABLE QZ_SESION ADD COLUMN " + column.name + " " +
                       db.GetDialect().ColumnType(column));
  db.ExecuteScript("CREATE INDEX IX_QZ_SESION_TOKE ON QZ_SESION (HAS_TOKE)");
}

// The answers of writes, by the request id of their client.
void KeepReplies(Database& db) {
  db.ExecuteScript(db.GetDialect().CreateTable(*FindTable("QZ_PETIC")));
  for (const std::string& sql : db.GetDialect().RequestReplies()) db.ExecuteScript(sql);
}

// The web pages' sign-in tokens and cookies.
void CreateWebTokens(Database& db) {
  db.ExecuteScript(db.GetDialect().CreateTable(*FindTable("QZ_WEBTK")));
}

// The users' e-mail subscriptions and the last status their alerts told.
void CreateSubscriptions(Database& db) {
  for (const char* table : {"QZ_SUSCR", "QZ_SUSES"})
    db.ExecuteScript(db.GetDialect().CreateTable(*FindTable(table)));
}

}  // namespace

const std::vector<Migration>& Migrations() {
  static const std::vector<Migration> list = {
      {1, "Tablas del panel, generales, de nómina y del servidor", &CreateBaseSchema},
      {2, "Índice de permisos por código recortado", &IndexPermissions},
      {3, "Índice de la instantánea por sesión y código", &IndexSnapshotCodes},
      {4, "Conexión propia de los clientes, limitada a las empresas de su usuario",
       &RestrictClients},
      {5, "Cada usuario modifica solo su propia fila de GN_USUAR", &RestrictUserRows},
      {6, "Árbol organizacional de niveles (NM_NIVEL)", &CreateLevelTree},
      {7,
       "Configuración compartida de solo lectura, bitácora solo de altas y notas personales "
       "de su autor",
       &RestrictSharedRows},
      {8, "Lo que ve cada conexión de cliente lo guarda el servidor, no la conexión",
       &KeepConnectionSessions},
      {9, "Relaciones entre las tablas (empleados, contratos, históricos, permisos, notas)",
       &MakeRelations},
      {10,
       "Las sesiones se guardan con su ficha cifrada y sus permisos, y sobreviven a un reinicio",
       &KeepSessions},
      {11, "Las respuestas de las escrituras por identificador de petición, aplicadas una sola vez",
       &KeepReplies},
      {12, "Acceso de las páginas web de indicadores por ficha de un solo uso", &CreateWebTokens},
      {13, "Suscripciones de correo del panel y último estado de sus alertas",
       &CreateSubscriptions},
  };
  return list;
}

int SchemaVersion(Database& db) {
  const QueryResult r = db.Query("SELECT MAX(VERSION) FROM QZ_SCHEMA_VERSION");
  // MAX over an empty table still returns one row, holding null, so both cases mean version 0.
  if (r.rows.empty() || r.rows[0][0].IsNull()) return 0;
  return static_cast<int>(r.rows[0][0].AsInt64());
}

std::vector<Migration> Migrate(Database& db, int upTo) {
  std::string create = db.GetDialect().CreateTable(*FindTable("QZ_SCHEMA_VERSION"));
  create.replace(0, std::string("CREATE TABLE").size(), "CREATE TABLE IF NOT EXISTS");
  db.ExecuteScript(create);
  const int latest = Migrations().back().version;
  std::vector<Migration> applied;
  RelationChecksOff unchecked(db);
  for (const Migration& m : Migrations()) {
    if (upTo > 0 && m.version > upTo) break;
    Transaction tx(db);
    const std::string lock = db.GetDialect().LockSchemaVersion();
    if (!lock.empty()) db.ExecuteScript(lock);
    const int current = SchemaVersion(db);
    if (current > latest) {
      throw Error("La base de datos tiene el esquema " + std::to_string(current) +
                  ", más nuevo que el de este servidor (" + std::to_string(latest) + ")");
    }
    if (m.version <= current) continue;
    m.apply(db);
    db.Execute("INSERT INTO QZ_SCHEMA_VERSION (VERSION, DESCRIPTION, APPLIED_AT) VALUES (?, ?, ?)",
               {Variant(m.version), Variant(m.description), Variant(ServerClock().Now())});
    tx.Commit();
    applied.push_back(m);
  }
  return applied;
}

}  // namespace quorix

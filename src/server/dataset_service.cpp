#include "server/dataset_service.h"

#include <set>

#include "data/wire_codec.h"
#include "platform/error.h"
#include "server/delta_target.h"
#include "server/engine_error.h"
#include "server/permissions.h"
#include "server/providers.h"
#include "server/request_log.h"
#include "server/row_rules.h"
#include "server/schema.h"
#include "server/secrets.h"
#include "server/server_connection.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

const Provider& RequireProvider(const std::string& name) {
  const Provider* p = FindProvider(name);
  if (!p) throw Error("El servidor de aplicaciones no tiene el proveedor " + name);
  return *p;
}

// A param as the statement needs it: texts given for dates and numbers are converted.
Variant ParamToValue(const ParamValue& p) {
  const Variant& v = p.value;
  // An Empty param is bound as SQL NULL.
  if (v.IsEmpty()) return Variant::Null();
  if (v.Type() != VarType::Text) return v;
  switch (p.dataType) {
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
      TDateTime t;
      // The parser of sqltext gets the first try; the platform's ParseDateTime handles the texts
      // it does not accept.
      if (sqltext::ParseDateTime(v.AsString(), t)) return Variant(t);
      return Variant(ParseDateTime(v.AsString()));
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: return Variant(static_cast<long long>(StrToInt64(v.AsString())));
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: return Variant(static_cast<double>(StrToFloat(v.AsString())));
    default: return v;
  }
}

// The table a provider's changes go to, or nullptr when the statement reads none or several.
const TableDef* MainTable(const Provider& provider, const ClientStatement* statement) {
  // A table named by the provider wins. Otherwise the set merges repeated names, so a statement
  // that reads one table twice still has a single target.
  std::string name = provider.mainTable;
  if (name.empty() && statement) {
    std::set<std::string> tables(statement->tables.begin(), statement->tables.end());
    if (tables.size() == 1) name = *tables.begin();
  }
  if (name.empty()) return nullptr;
  const TableDef* table = FindTable(name);
  return table && table->clientTable ? table : nullptr;
}

std::string Statement(const Provider& provider, const std::string& commandText) {
  // A command text of blanks only counts as none and gives way to the provider's default.
  const std::string sql = sqltext::Trim(commandText).empty() ? provider.defaultSql : commandText;
  if (sqltext::Trim(sql).empty())
    throw Error("El proveedor " + std::string(provider.name) + " no tiene sentencia");
  return sql;
}

// A statement and its values in the order of the "?" markers. An empty sql means that there is
// nothing to write.
struct Change {
  std::string sql;
  std::vector<Variant> values;
};

// An index outside the row gives Empty, so a field the target lacks (a negative index) reads the
// same as a value that was not sent.
Variant At(const std::vector<Variant>& values, int index) {
  return index >= 0 && index < static_cast<int>(values.size()) ? values[index] : Variant();
}

// The key condition of a record, from the values it was read with.
void AddKey(const DeltaTarget& target, const DeltaRecord& record, Change& change) {
  // Appends the condition to change.sql and its values to change.values, so the statement's
  // earlier markers must have their values in place already. Old values are used because the
  // record may be changing its own key.
  const TableDef& table = *target.table;
  if (table.primaryKey.empty()) throw Error("La tabla " + table.name + " no tiene llave primaria");
  std::string where;
  for (const std::string& key : table.primaryKey) {
    const int i = target.Field(key);
    if (i < 0) throw Error("Falta el campo llave " + key + " de la tabla " + table.name);
    const Variant old = At(record.oldValues, i);
    where += where.empty() ? " WHERE " : " AND ";
    // In SQL "= NULL" matches no row. For a key (A, B) read as 3 and Null the text is " WHERE A =
    // ? AND B IS NULL", with 3 as the one bound value.
    if (old.IsEmptyOrNull()) {
      where += key + " IS NULL";
    } else {
      where += key + " = ?";
      change.values.push_back(old);
    }
  }
  change.sql += where;
}

// Encrypts the mailbox password before it is bound. The field positions are looked up once; for
// tables other than GN_USUAR, Store returns each value as it came. The settings are held by
// reference and must outlive the object.
class Sealer {
 public:
  Sealer(const ServerSettings& settings, const DeltaTarget& target)
      : settings_(settings),
        active_(target.table->name == "GN_USUAR"),
        field_(target.Field("PAS_MBOX")),
        owner_(target.Field("COD_USUA")) {}
  // The value to store: a mailbox password is sealed for the row's user.
  Variant Store(int field, const DeltaRecord& record, const Variant& value) const {
    // A text already in sealed form passes through, so a value sent back as it was stored is not
    // sealed twice.
    if (!active_ || field != field_ || value.IsEmptyOrNull() || IsSealed(value.AsString()))
      return value;
    if (value.AsString().empty()) return value;
    if (!settings_.mailboxKey)
      throw Error("El servidor no tiene configurada la clave de cifrado de buzones");
    // An insert carries the owner in its new values, while an update that leaves COD_USUA alone
    // has it only in the old ones.
    Variant owner = At(record.newValues, owner_);
    if (owner.IsEmptyOrNull()) owner = At(record.oldValues, owner_);
    if (owner.IsEmptyOrNull()) throw Error("Falta el usuario dueño del buzón");
    return Variant(SealSecret(*settings_.mailboxKey, owner.AsString(), value.AsString()));
  }

 private:
  const ServerSettings& settings_;
  bool active_;
  int field_, owner_;
};

// A user changes only his own row of GN_USUAR, and only his name, language and mailbox.
void CheckOwnUserRow(const DeltaTarget& target, const Delta& delta, const DeltaRecord& record,
                     const std::string& user) {
  const int code = target.Field("COD_USUA");
  const Variant owner = At(record.oldValues, code);
  // Inserts and deletes fail here, as does a record whose old COD_USUA is missing. The names are
  // compared without case or surrounding blanks.
  bool own = record.kind == UpdateKind::Modify && !owner.IsEmptyOrNull() &&
             sqltext::EqualsNoCase(sqltext::Trim(owner.AsString()), sqltext::Trim(user));
  for (size_t i = 0; own && i < delta.fields.size(); ++i) {
    // Empty means that the field was not changed, and a field without a column is not written, so
    // neither counts. The loop ends at the first column outside the list: a change of NOM_USUA
    // passes, but one of NOM_USUA and COD_USUA is refused.
    if (At(record.newValues, static_cast<int>(i)).IsEmpty() || !target.columns[i]) continue;
    const std::string name = sqltext::Upper(target.columns[i]->name);
    own = name == "NOM_USUA" || name == "USU_MBOX" || name == "PAS_MBOX" || name == "COD_LANG";
  }
  if (!own) throw Error("Solo puede modificar su nombre, idioma y buzón en GN_USUAR");
}

// The company of a record's row in the target table (0 when the table has none or the value is
// missing).
int CompanyOf(const DeltaTarget& target, const std::vector<Variant>& values) {
  const Variant v = At(values, target.Field("COD_EMPR"));
  if (v.IsEmptyOrNull()) return 0;
  try {
    return static_cast<int>(v.AsInt64());
  } catch (const Error&) {
    return 0;
  }
}

// The letter a record needs: that of its kind, except for a row of the audit trail, which is
// only ever added and records an edit ("E") or a deletion ("D"): it needs the letter of what it
// records.
Permission NeededLetter(const DeltaTarget& target, const DeltaRecord& record) {
  const TableDef& table = *target.table;
  if (table.clientInsertsOnly && record.kind != UpdateKind::Insert)
    throw Error("La tabla " + table.name + " solo admite registros nuevos");
  if (table.name == "GN_LOGBO") {
    const std::string kind =
        sqltext::Upper(sqltext::Trim(VarToStr(At(record.newValues, target.Field("LOG_TIPO")))));
    if (kind == "E") return Permission::Modify;
    if (kind == "D") return Permission::Delete;
    throw Error("Tipo de registro de auditoría desconocido: " + kind);
  }
  return record.kind == UpdateKind::Insert   ? Permission::Insert
         : record.kind == UpdateKind::Modify ? Permission::Modify
                                             : Permission::Delete;
}

// Refuses a record the session's user may not change: a row of a company without rights, or an
// insert, update or delete his permission letters there forbid.
void CheckRecordRights(const Session& session, const DeltaTarget& target,
                       const DeltaRecord& record) {
  const std::string& table = target.table->name;
  const Permission needed = NeededLetter(target, record);
  // Without the table's own COD_EMPR among the fields the session's company is the one; such a
  // record of a company table is refused anyway, as it lacks a key field (the database refuses
  // an insert without a company).
  if (target.Field("COD_EMPR") < 0) {
    RequirePermission(session, table, session.company, needed);
    return;
  }
  if (record.kind != UpdateKind::Insert)
    RequirePermission(session, table, CompanyOf(target, record.oldValues), needed);
  if (record.kind != UpdateKind::Delete) {
    const Variant moved = At(record.newValues, target.Field("COD_EMPR"));
    if (record.kind == UpdateKind::Insert || !moved.IsEmpty())
      RequirePermission(session, table, CompanyOf(target, record.newValues), needed);
  }
}

// The name a change writes the table under (see ClientChangeSql).
std::string WrittenName(const TableDef& table, Dialect::Kind dialect) {
  return dialect == Dialect::Kind::Sqlite && IsRowGuardedTable(table.name) ? "main." + table.name
                                                                           : table.name;
}

// What the server writes into a new row itself, whatever the client sent: who wrote a row of the
// audit trail, and when.
using Stamps = std::vector<std::pair<const ColumnDef*, Variant>>;
Stamps StampsOf(const TableDef& table, const Session& session, TDateTime now) {
  if (table.name != "GN_LOGBO") return {};
  return {{table.FindColumn("LOG_USUA"), Variant(session.user)},
          {table.FindColumn("LOG_FECH"), Variant(now)}};
}

bool IsStamped(const Stamps& stamps, const ColumnDef* column) {
  for (const auto& [stamped, value] : stamps)
    if (stamped == column) return true;
  return false;
}

Change BuildChange(const DeltaTarget& target, const Delta& delta, const DeltaRecord& record,
                   const Sealer& sealer, const Stamps& stamps, Dialect::Kind dialect) {
  const TableDef& table = *target.table;
  const std::string name = WrittenName(table, dialect);
  Change change;
  switch (record.kind) {
    case UpdateKind::Insert: {
      std::string cols, marks;
      for (size_t i = 0; i < delta.fields.size(); ++i) {
        const ColumnDef* column = target.columns[i];
        const Variant v = At(record.newValues, static_cast<int>(i));
        if (!column || v.IsEmpty() || IsStamped(stamps, column)) continue;
        cols += (cols.empty() ? "" : ", ") + column->name;
        marks += marks.empty() ? "?" : ", ?";
        change.values.push_back(sealer.Store(static_cast<int>(i), record, v));
      }
      for (const auto& [column, value] : stamps) {
        cols += (cols.empty() ? "" : ", ") + column->name;
        marks += marks.empty() ? "?" : ", ?";
        change.values.push_back(value);
      }
      if (cols.empty()) throw Error("El registro nuevo no tiene valores");
      change.sql = "INSERT INTO " + name + " (" + cols + ") VALUES (" + marks + ")";
      break;
    }
    case UpdateKind::Modify: {
      std::string set;
      for (size_t i = 0; i < delta.fields.size(); ++i) {
        const ColumnDef* column = target.columns[i];
        const Variant v = At(record.newValues, static_cast<int>(i));
        if (!column || v.IsEmpty() || delta.fields[i].readOnly) continue;
        set += (set.empty() ? "" : ", ") + column->name + " = ?";
        change.values.push_back(sealer.Store(static_cast<int>(i), record, v));
      }
      if (set.empty()) return {};
      change.sql = "UPDATE " + name + " SET " + set;
      AddKey(target, record, change);
      break;
    }
    case UpdateKind::Delete:
      change.sql = "DELETE FROM " + name;
      AddKey(target, record, change);
      break;
  }
  return change;
}

}  // namespace

// Gives one value per entry of statement.params, in that order, so a name listed twice is looked
// up and bound twice. A name that lookup does not know stops the request before anything runs.
std::vector<Variant> BindParams(
    const ClientStatement& statement,
    const std::function<bool(const std::string& name, Variant& value)>& lookup) {
  std::vector<Variant> values;
  values.reserve(statement.params.size());
  for (const std::string& name : statement.params) {
    Variant v;
    if (!lookup(name, v)) throw Error("Parámetro no válido: :" + name, statement.sql);
    values.push_back(v);
  }
  return values;
}

QueryResult RunClientQuery(Database& db, const Session& session, const ClientStatement& statement,
                           const std::vector<Variant>& values) {
  RequireSelect(statement);
  db.SetSession(session.id, session.Companies(), session.user);
  Transaction tx(db, TxMode::ReadOnly);
  QueryResult r;
  {
    // The inner block ends client mode before Commit. If the query throws, this scope is left
    // first and the transaction then rolls back.
    ClientScope client(db);
    r = db.Query(statement.sql, values);
  }
  tx.Commit();
  return r;
}

std::string ClientChangeSql(const ClientStatement& statement, Dialect::Kind dialect) {
  if (dialect != Dialect::Kind::Sqlite || !IsRowGuardedTable(statement.target))
    return statement.sql;
  // The change reaches only the rows the session may see: its own condition and SET are never
  // evaluated on the others.
  return WithTargetSchema(statement, "main",
                          VisibleRowCondition(statement.target, statement.targetRef + "."));
}

void OpenSecrets(QueryResult& result, const ServerSettings& settings, const std::string& user) {
  for (auto& row : result.rows) {
    for (Variant& v : row) {
      // Sealed texts are found by their form, not by column name, so they are opened under an
      // alias too.
      if (v.Type() != VarType::Text || !IsSealed(v.AsText())) continue;
      std::optional<std::string> plain;
      if (settings.mailboxKey) plain = OpenSecret(*settings.mailboxKey, user, v.AsString());
      // Without a key, or when the text does not open for this user, the client gets Null and not
      // the sealed text.
      v = plain ? Variant(*plain) : Variant::Null();
    }
  }
}

DataPacket OpenDataset(ServerConnection& connection, const std::string& providerName,
                       const std::string& commandText, const std::vector<ParamValue>& params) {
  Session& session = connection.RequireSession();
  const Provider& provider = RequireProvider(providerName);
  const auto parsed = connection.Parsed(Statement(provider, commandText));
  const ClientStatement& statement = *parsed;
  RequireSelect(statement);
  const std::vector<Variant> values =
      BindParams(statement, [&](const std::string& name, Variant& v) {
        for (const ParamValue& p : params) {
          if (sqltext::EqualsNoCase(p.name, name)) {
            v = ParamToValue(p);
            return true;
          }
        }
        return false;
      });
  QueryResult r;
  {
    ClientLease db = connection.Server().AcquireClient(session);
    r = RunClientQuery(*db, session, statement, values);
  }
  OpenSecrets(r, connection.Server().Settings(), session.user);

  DataPacket packet;
  for (size_t i = 0; i < r.fields.size(); ++i) {
    FieldDef f = r.fields[i];
    const ColumnOrigin& origin = r.origins[i];
    if (origin.table.empty()) {
      f.readOnly = true;
    } else if (const TableDef* t = FindTable(origin.table)) {
      if (const ColumnDef* c = t->FindColumn(origin.column)) f.required = c->notNull;
    }
    packet.fields.push_back(f);
  }
  if (const TableDef* table = MainTable(provider, &statement)) {
    std::vector<std::string> keys;
    for (const std::string& key : table->primaryKey) {
      for (const FieldDef& f : packet.fields)
        if (f.name == key) keys.push_back(key);
    }
    if (keys.size() == table->primaryKey.size()) packet.keyFields = keys;
  }
  packet.rows = std::move(r.rows);
  return packet;
}

namespace {

// The record as a failed change of the target table: its values by column.
FailedChange FailedRecord(const DeltaTarget& target, const Delta& delta,
                          const DeltaRecord& record) {
  FailedChange change;
  change.kind = record.kind == UpdateKind::Insert   ? FailedChange::Kind::Insert
                : record.kind == UpdateKind::Modify ? FailedChange::Kind::Update
                                                    : FailedChange::Kind::Delete;
  change.table = target.table->name;
  for (size_t i = 0; i < delta.fields.size(); ++i) {
    if (!target.columns[i]) continue;
    const std::string& column = target.columns[i]->name;
    change.newValues.emplace_back(column, At(record.newValues, static_cast<int>(i)));
    change.oldValues.emplace_back(column, At(record.oldValues, static_cast<int>(i)));
  }
  return change;
}

// Writes one record of a delta inside the caller's transaction; a failure leaves nothing of it
// and throws Error (EngineError told for the record when the database refuses it).
void ApplyRecord(Database& db, const Session& session, const DeltaTarget& target,
                 const Delta& delta, const DeltaRecord& record, const Sealer& sealer,
                 const Stamps& stamps) {
  if (target.table->name == "GN_USUAR") CheckOwnUserRow(target, delta, record, session.user);
  const Change change =
      BuildChange(target, delta, record, sealer, stamps, db.GetDialect().GetKind());
  if (change.sql.empty()) return;
  db.Savepoint("qz_record");
  try {
    const int64_t changed = db.Execute(change.sql, change.values);
    if (record.kind != UpdateKind::Insert && changed != 1)
      throw Error("Registro no encontrado o modificado por otro usuario");
    db.ReleaseSavepoint("qz_record");
  } catch (const EngineError& e) {
    db.RollbackToSavepoint("qz_record");
    throw e.ForChange(FailedRecord(target, delta, record), &db);
  } catch (...) {
    db.RollbackToSavepoint("qz_record");
    throw;
  }
}

}  // namespace

std::vector<UpdateError> ApplyDelta(ServerConnection& connection, const std::string& providerName,
                                    const std::string& commandText, const Delta& delta,
                                    int maxErrors) {
  Session& session = connection.RequireSession();
  const Provider& provider = RequireProvider(providerName);
  if (!provider.allowsChanges)
    throw Error("El proveedor " + std::string(provider.name) + " no admite cambios");
  std::shared_ptr<const ClientStatement> statement;
  const std::string text = sqltext::Trim(commandText).empty() ? provider.defaultSql : commandText;
  if (!sqltext::Trim(text).empty()) statement = connection.Parsed(text);

  std::vector<UpdateError> errors;
  ClientLease db = connection.Server().AcquireClient(session);
  db->SetSession(session.id, session.Companies(), session.user);
  Transaction tx(*db);
  const DeltaTarget target = ResolveDeltaTarget(*db, provider, statement.get(), delta);
  const ServerSettings& settings = connection.Server().Settings();
  const TDateTime now = connection.Server().Now();
  const Sealer sealer(settings, target);
  const Stamps stamps = StampsOf(*target.table, session, now);
  std::vector<DeltaTarget> companionTargets;
  for (const Delta& companion : delta.companions)
    companionTargets.push_back(CompanionTarget(companion, target.table->name));
  // Nothing is written when one record is refused by the rights of the session's user, a
  // companion's record as much as one of the delta's own.
  for (const DeltaRecord& record : delta.records) CheckRecordRights(session, target, record);
  for (size_t c = 0; c < delta.companions.size(); ++c)
    for (const DeltaRecord& record : delta.companions[c].records)
      CheckRecordRights(session, companionTargets[c], record);
  ClientScope client(*db);
  {
    WriteTargetScope written(*db, target.table->name);
    for (size_t i = 0; i < delta.records.size(); ++i) {
      try {
        ApplyRecord(*db, session, target, delta, delta.records[i], sealer, stamps);
      } catch (const Error& e) {
        LogFailedRequest(&session, "apply " + providerName, e, {});
        errors.push_back({static_cast<int>(i), e.what(), 1});
        if (maxErrors >= 0 && static_cast<int>(errors.size()) > maxErrors)
          return errors;  // rolled back
      }
    }
  }
  // An apply with companions is all or nothing: a refused record keeps nothing, and a companion
  // that cannot be written refuses the whole request.
  if (!delta.companions.empty()) {
    if (!errors.empty()) return errors;  // rolled back
    for (size_t c = 0; c < delta.companions.size(); ++c) {
      const Delta& companion = delta.companions[c];
      const DeltaTarget& companionTarget = companionTargets[c];
      const Sealer companionSealer(settings, companionTarget);
      const Stamps companionStamps = StampsOf(*companionTarget.table, session, now);
      WriteTargetScope written(*db, companionTarget.table->name);
      for (const DeltaRecord& record : companion.records)
        ApplyRecord(*db, session, companionTarget, companion, record, companionSealer,
                    companionStamps);
    }
  }
  db->SetClientMode(false);
  connection.RecordReply(*db, wire::EncodeApplyReply(errors));
  tx.Commit();
  return errors;
}

}  // namespace quorix

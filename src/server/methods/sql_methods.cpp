// "EjecutarSQL" and "Procedimientos": one client change statement, and the named procedures
// of QZ_PROCE.
#include "data/wire_codec.h"
#include "platform/error.h"
#include "server/dataset_service.h"
#include "server/engine_error.h"
#include "server/methods/methods.h"
#include "server/permissions.h"
#include "server/request_log.h"
#include "server/schema.h"
#include "server/server_connection.h"
#include "server/sql_text.h"
#include "server/statement_policy.h"

namespace quorix::methods {

namespace {

// Runs `body`; a failure of the system is logged and becomes result 1 with its text in the error
// argument.
template <class F>
Variant Guarded(const Session& s, const char* request, const std::string& statement,
                std::vector<Variant>& args, size_t errorArg, F&& body) {
  try {
    body();
    args[errorArg] = Variant(std::string());
    return Variant(0);
  } catch (const Error& e) {
    LogFailedRequest(&s, request, e, statement);
    args[errorArg] = Variant(std::string(e.what()));
    return Variant(1);
  }
}

// The named values of element 5: [name, value] pairs, names upper case. The audit parameters are
// not among them (they have elements of their own).
std::vector<std::pair<std::string, Variant>> NamedValues(const Variant& arg) {
  std::vector<std::pair<std::string, Variant>> out;
  if (arg.IsEmptyOrNull()) return out;
  if (!arg.IsArray()) throw Error("Los valores con nombre de EjecutarSQL deben ser una lista");
  const VariantArray& list = arg.AsArray();
  for (int i = list.LowBound(); i <= list.HighBound(); ++i) {
    const Variant& pair = list[i];
    if (!pair.IsArray() || pair.AsArray().Count() != 2)
      throw Error("Cada valor con nombre de EjecutarSQL es un par nombre, valor");
    const VariantArray& p = pair.AsArray();
    const std::string name = sqltext::Upper(sqltext::Trim(VarToStr(p[p.LowBound()])));
    if (name.empty() || name == "PST_COD_USUA" || name == "PDT_ACT_HORA" || name == "PST_ACT_ESTA")
      throw Error("Nombre de valor no válido en EjecutarSQL: " + name);
    out.emplace_back(name, p[p.LowBound() + 1]);
  }
  return out;
}

bool FindNamed(const std::vector<std::pair<std::string, Variant>>& named, const std::string& name,
               Variant& value) {
  for (const auto& [n, v] : named)
    if (n == name) {
      value = v;
      return true;
    }
  return false;
}

// What the log row keeps of the request: the statement, then one line per named value.
std::string LogText(const std::string& statement,
                    const std::vector<std::pair<std::string, Variant>>& named) {
  std::string out = statement;
  for (const auto& [n, v] : named) out += "\r\n:" + n + " = " + VarToStr(v);
  return out;
}

FailedChange::Kind ChangeKind(StatementKind kind) {
  return kind == StatementKind::Insert   ? FailedChange::Kind::Insert
         : kind == StatementKind::Update ? FailedChange::Kind::Update
                                         : FailedChange::Kind::Delete;
}

}  // namespace

// The input array: [0] the statement; [1] the user code the client names (not used: a group update
// binds the session's own user to :PST_COD_USUA, so no client can stamp rows as another user's);
// [2] the server's date and time and [3] the state letter it binds to :PDT_ACT_HORA and
// :PST_ACT_ESTA; [4] the
// kind letter of a group-operation log row ("D" delete, "E" update; empty for none), written to
// GN_LOGBO in the statement's own transaction, so that the change and its row stand or fall
// together; [5] the named values of the statement's other markers, an array of [name, value]
// pairs.
Variant EjecutarSQL(ServerConnection& c, std::vector<Variant>& args) {
  RequireArgs("EjecutarSQL", args, 3);
  Session& s = c.RequireSession();
  return Guarded(s, "EjecutarSQL", VarToStr(Element(args[0], 0)), args, 2, [&] {
    const Variant& input = args[0];
    const std::string text = VarToStr(Element(input, 0));
    const auto parsed = c.Parsed(text);
    const ClientStatement& st = *parsed;
    RequireChange(st);
    for (const std::string& table : st.tables)
      if (table == "GN_USUAR" || table == "GN_UEMPR")
        throw Error("Los usuarios y sus permisos no se modifican con EjecutarSQL");
    if (IsClientReadOnlyTable(st.target))
      throw Error("La tabla " + st.target + " solo se modifica desde la administración");
    // A log row is written by the server, with the change it records and in its user's name.
    if (IsClientInsertOnlyTable(st.target))
      throw Error("La tabla " + st.target +
                  " no se modifica con EjecutarSQL: el servidor escribe sus registros");
    // Mailbox passwords are sealed by the server; a statement cannot store one in clear.
    if (sqltext::Upper(st.sql).find("PAS_MBOX") != std::string::npos &&
        st.kind != StatementKind::Delete)
      throw Error("El campo PAS_MBOX solo se modifica a través de un conjunto de datos");
    const std::string logKind = sqltext::Upper(sqltext::Trim(VarToStr(Element(input, 4))));
    if (!logKind.empty() && logKind != "D" && logKind != "E")
      throw Error("Tipo de registro de operación en grupo desconocido: " + logKind);
    const std::vector<std::pair<std::string, Variant>> named = NamedValues(Element(input, 5));
    // The audit values of a group update: the session's user, the server time, the state letter.
    const std::vector<Variant> values = BindParams(st, [&](const std::string& name, Variant& v) {
      if (name == "PST_COD_USUA")
        v = Variant(s.user);
      else if (name == "PDT_ACT_HORA")
        v = Element(input, 2).IsEmpty() ? Variant(c.Server().Now()) : Element(input, 2);
      else if (name == "PST_ACT_ESTA")
        v = Element(input, 3).IsEmpty() ? Variant("M") : Element(input, 3);
      else
        return FindNamed(named, name, v);
      if (v.Type() == VarType::Text && name == "PDT_ACT_HORA") {
        TDateTime t;
        if (sqltext::ParseDateTime(v.AsString(), t)) v = Variant(t);
      }
      return true;
    });
    // A statement changes many rows at once: the group letters hold, in the session's company
    // and in every company whose rows it reaches: rows of companies where the user lacks the
    // letter are out of its reach on the client connection.
    const Permission needed = st.kind == StatementKind::Insert ? Permission::Insert
                              : st.kind == StatementKind::Update
                                  ? Permission::GroupUpdateByStatement
                                  : Permission::GroupDeleteByStatement;
    RequirePermission(s, st.target, s.company, needed);
    ClientLease db = c.Server().AcquireClient(s);
    db->SetSession(s.id, st.target == "IG_HISTT" ? s.Companies() : CompaniesWith(s, needed),
                   s.user);
    Transaction tx(*db);
    int64_t changed;
    {
      ClientScope client(*db);
      WriteTargetScope target(*db, st.target);
      try {
        changed = db->Execute(ClientChangeSql(st, db->GetDialect().GetKind()), values);
      } catch (const EngineError& e) {
        throw e.ForChange({ChangeKind(st.kind), st.target, {}, {}}, nullptr);
      }
    }
    if (!logKind.empty())
      db->Execute("INSERT INTO GN_LOGBO (LOG_TIPO, LOG_USUA, LOG_FECH, LOG_TABL, LOG_REGI) "
                  "VALUES (?, ?, ?, ?, ?)",
                  {Variant(logKind), Variant(s.user), Variant(c.Server().Now()), Variant(st.target),
                   Variant(LogText(sqltext::Trim(text), named))});
    args[1] = VarArrayOf({Variant(static_cast<long long>(changed))});
    args[2] = Variant(std::string());
    c.RecordReply(*db, wire::EncodeCallReply(Variant(0), args));
    tx.Commit();
  });
}

Variant Procedimientos(ServerConnection& c, std::vector<Variant>& args) {
  RequireArgs("Procedimientos", args, 3);
  Session& s = c.RequireSession();
  return Guarded(s, "Procedimientos", "", args, 2, [&] {
    const std::string name = sqltext::Trim(VarToStr(Element(args[0], 0)));
    QueryResult def;
    {
      ConnectionPool::Lease server = c.Server().Pool().Acquire();
      def = server->Query("SELECT SQL_PROC FROM QZ_PROCE WHERE UPPER(NOM_PROC) = UPPER(?)",
                          {Variant(name)});
    }
    if (def.rows.empty()) throw Error("El procedimiento " + name + " no existe");
    const auto parsed = c.Parsed(VarToStr(def.rows[0][0]));
    const ClientStatement& st = *parsed;
    const TDateTime now = c.Server().Now();
    const std::vector<Variant> values = BindParams(st, [&](const std::string& p, Variant& v) {
      if (p == "CODEMPR")
        v = Variant(static_cast<int16_t>(s.company));
      else if (p == "FECHA" || p == "FECPROC")
        v = Variant(now);
      else if (p == "CODUSUA")
        v = Variant(s.user);
      else
        return false;
      return true;
    });
    ClientLease db = c.Server().AcquireClient(s);
    QueryResult r = RunClientQuery(*db, s, st, values);
    OpenSecrets(r, c.Server().Settings(), s.user);
    Variant value = Variant::Null();
    if (!r.rows.empty() && !r.rows[0].empty()) value = r.rows[0][0];
    args[1] = VarArrayOf({value});
  });
}

}  // namespace quorix::methods

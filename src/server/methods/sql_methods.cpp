// "EjecutarSQL" and "Procedimientos": one client change statement, and the named procedures
// of QZ_PROCE.
#include "platform/error.h"
#include "server/dataset_service.h"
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

}  // namespace

Variant EjecutarSQL(ServerConnection& c, std::vector<Variant>& args) {
  RequireArgs("EjecutarSQL", args, 3);
  Session& s = c.RequireSession();
  return Guarded(s, "EjecutarSQL", VarToStr(Element(args[0], 0)), args, 2, [&] {
    const Variant& input = args[0];
    const auto parsed = c.Parsed(VarToStr(Element(input, 0)));
    const ClientStatement& st = *parsed;
    RequireChange(st);
    for (const std::string& table : st.tables)
      if (table == "GN_USUAR" || table == "GN_UEMPR")
        throw Error("Los usuarios y sus permisos no se modifican con EjecutarSQL");
    // Mailbox passwords are sealed by the server; a statement cannot store one in clear.
    if (sqltext::Upper(st.sql).find("PAS_MBOX") != std::string::npos &&
        st.kind != StatementKind::Delete)
      throw Error("El campo PAS_MBOX solo se modifica a través de un conjunto de datos");
    // The values the master form sends with a group update: user, server time, state letter.
    const std::vector<Variant> values = BindParams(st, [&](const std::string& name, Variant& v) {
      if (name == "PST_COD_USUA")
        v = Element(input, 1).IsEmpty() ? Variant(s.user) : Element(input, 1);
      else if (name == "PDT_ACT_HORA")
        v = Element(input, 2).IsEmpty() ? Variant(c.Server().Now()) : Element(input, 2);
      else if (name == "PST_ACT_ESTA")
        v = Element(input, 3).IsEmpty() ? Variant("M") : Element(input, 3);
      else
        return false;
      if (v.Type() == VarType::Text && name == "PDT_ACT_HORA") {
        TDateTime t;
        if (sqltext::ParseDateTime(v.AsString(), t)) v = Variant(t);
      }
      return true;
    });
    // A statement changes many rows at once: the group letters hold. Rows of companies without
    // rights are out of its reach on the client connection.
    const Permission needed = st.kind == StatementKind::Insert ? Permission::Insert
                              : st.kind == StatementKind::Update
                                  ? Permission::GroupUpdateByStatement
                                  : Permission::GroupDeleteByStatement;
    RequirePermission(s, st.target, s.company, needed);
    ConnectionPool::Lease db = c.Server().ClientPool().Acquire();
    db->SetSession(s.id, s.Companies(), s.user);
    Transaction tx(*db);
    int64_t changed;
    {
      ClientScope client(*db);
      WriteTargetScope target(*db, IsCompanyTable(st.target) ? st.target : std::string());
      changed = db->Execute(ClientChangeSql(st, db->GetDialect().GetKind()), values);
    }
    tx.Commit();
    args[1] = VarArrayOf({Variant(static_cast<long long>(changed))});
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
    ConnectionPool::Lease db = c.Server().ClientPool().Acquire();
    QueryResult r = RunClientQuery(*db, s, st, values);
    OpenSecrets(r, c.Server().Settings(), s.user);
    Variant value = Variant::Null();
    if (!r.rows.empty() && !r.rows[0].empty()) value = r.rows[0][0];
    args[1] = VarArrayOf({value});
  });
}

}  // namespace quorix::methods

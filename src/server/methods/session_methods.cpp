// Methods about the session itself: connection kind, server clock, company, program exit.
#include "platform/error.h"
#include "server/methods/methods.h"
#include "server/server_connection.h"
#include "server/session_store.h"

namespace quorix::methods {

Variant SetAppserver(ServerConnection& c, std::vector<Variant>& args) {
  RequireArgs("Set_Appserver", args, 2);
  // Stored on the connection because no session is needed yet; ProgramLogin falls back to this
  // kind when the login data names none.
  c.connectionKind = VarToStr(args[0]);
  c.serverName = VarToStr(args[1]);
  return Variant();
}

Variant BuscarFechaServidor(ServerConnection& c, std::vector<Variant>&) {
  return Variant(c.Server().Now());
}

Variant ActualizarSalidas(ServerConnection& c, std::vector<Variant>& args) {
  RequireArgs("ActualizarSalidas", args, 1);
  Session& s = c.RequireSession();
  ConnectionPool::Lease db = c.Server().Pool().Acquire();
  Transaction tx(*db);
  // Takes RealNow, not Now, matching the clock ProgramLogin uses for the stored session dates and
  // the idle cutoff.
  RecordLastUse(*db, s.id, c.Server().RealNow());
  tx.Commit();
  return Variant();
}

Variant AsignaEmpresa(ServerConnection& c, std::vector<Variant>& args) {
  RequireArgs("AsignaEmpresa", args, 1);
  Session& s = c.RequireSession();
  // Accepts a bare company code as well as an array whose first element is the code.
  const Variant code = Element(args[0], 0);
  const int company = static_cast<int>(code.AsInt64());
  // Checked before any change, so a refused company leaves both the session and its row untouched.
  if (!s.MayUseCompany(company))
    throw Error("El usuario " + s.user + " no tiene acceso a la empresa " +
                std::to_string(company));
  s.company = company;
  ConnectionPool::Lease db = c.Server().Pool().Acquire();
  Transaction tx(*db);
  db->Execute("UPDATE QZ_SESION SET COD_EMPR = ? WHERE ID_SESI = ?",
              {Variant(company), Variant(static_cast<long long>(s.id))});
  tx.Commit();
  return Variant();
}

Variant CerrarSesion(ServerConnection& c, std::vector<Variant>&) {
  c.EndSession();
  return Variant();
}

}  // namespace quorix::methods

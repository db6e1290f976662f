// "ProgramLogin": checks the user's password, opens the session and answers with the array the
// session start and the master form read.
#include <algorithm>

#include "platform/error.h"
#include "platform/log.h"
#include "server/database.h"
#include "server/methods/methods.h"
#include "server/secrets.h"
#include "server/server_connection.h"
#include "server/session_store.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

// Items separated by commas; an item with blanks, commas or quotes is quoted, quotes doubled.
std::string CommaText(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    const std::string& item = items[i];
    if (item.find_first_of(" ,\"") == std::string::npos && !item.empty()) {
      out += item;
      continue;
    }
    out += '"';
    for (char c : item) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

// Answered for every refused login, whatever was wrong.
constexpr const char* kRefused = "Usuario o clave no válidos";

int ToCompany(const Variant& v) {
  try {
    return static_cast<int>(v.AsInt64());
  } catch (const Error&) {
    return 0;
  }
}

}  // namespace

namespace methods {

Variant ProgramLogin(ServerConnection& c, std::vector<Variant>& args) {
  RequireArgs("ProgramLogin", args, 3);
  const Variant data = args[0];
  const std::string host = VarToStr(Element(data, 0));
  const std::string user = sqltext::Trim(VarToStr(Element(data, 1)));
  const std::string password = VarToStr(Element(data, 2));
  const std::string askedType = VarToStr(Element(data, 3));
  const int askedCompany = ToCompany(Element(data, 4));
  const std::string program = VarToStr(Element(data, 5));
  const std::string address = VarToStr(Element(data, 6));
  const std::string kind = VarToStr(Element(data, 7));
  args[1] = Variant(VariantArray(0, -1));
  args[2] = Variant(std::string());

  ApplicationServer& server = c.Server();
  LoginThrottle& throttle = server.Throttle();
  auto refuse = [&](const char* reason) {
    Log(LogLevel::Warning, "login-failed",
        {{"user", user}, {"address", c.peerAddress}, {"workstation", address}, {"reason", reason}});
    args[2] = Variant(std::string(kRefused));
    return Variant(1);
  };
  // While failing clients wait out their delays, more tries of their users are not even made.
  if (!throttle.MayTry(user)) return refuse("throttled");
  QueryResult who, rights;
  {
    ConnectionPool::Lease db = server.Pool().Acquire();
    who = db->Query("SELECT U.COD_USUA, U.NOM_USUA, U.EST_USUA, C.HAS_CLAV FROM GN_USUAR U "
                    "JOIN QZ_CLAVE C ON C.COD_USUA = U.COD_USUA WHERE UPPER(U.COD_USUA) = UPPER(?)",
                    {Variant(user)});
  }
  // An unknown user is tried against a hash of the same cost, so that the answer takes as long
  // as for a user who exists.
  const bool known = who.rows.size() == 1 && !user.empty();
  const bool matches =
      VerifyPassword(known ? VarToStr(who.rows[0][3]) : server.DummyHash(), password);
  const bool ok = known && matches && !sqltext::EqualsNoCase(VarToStr(who.rows[0][2]), "I");
  if (!ok) {
    // The delay holds no database connection.
    const LoginThrottle::Delay delay = throttle.Failed(user);
    if (delay.Milliseconds() > 0) server.Settings().sleep(delay.Milliseconds());
    return refuse("refused");
  }
  throttle.Succeeded(user);
  const std::string code = VarToStr(who.rows[0][0]);

  ConnectionPool::Lease db = server.Pool().Acquire();
  rights = db->Query(
      "SELECT E.COD_EMPR, E.NOM_EMPR, U.TIP_USUA, U.PER_USUA FROM GN_UEMPR U "
      "JOIN GN_EMPRE E ON E.COD_EMPR = U.COD_EMPR WHERE UPPER(U.COD_USUA) = UPPER(?) ORDER BY E.COD_EMPR",
      {Variant(code)});
  Session s;
  s.id = RandomId();
  s.user = code;
  s.program = program;
  s.host = host;
  s.address = address;
  s.connectionKind = kind.empty() ? c.connectionKind : kind;
  s.started = server.Now();
  std::vector<std::string> codes, names;
  int chosen = -1;
  for (size_t i = 0; i < rights.rows.size(); ++i) {
    const int company = static_cast<int>(rights.rows[i][0].AsInt64());
    CompanyRights& r = s.rights[company];
    r.userType = sqltext::Upper(sqltext::Trim(VarToStr(rights.rows[i][2])));
    r.letters = sqltext::Upper(sqltext::Trim(VarToStr(rights.rows[i][3])));
    r.letters.resize(9, 'N');
    codes.push_back(std::to_string(company));
    names.push_back(sqltext::Trim(VarToStr(rights.rows[i][1])));
    if (company == askedCompany) chosen = static_cast<int>(i);
  }
  const bool refused = askedCompany != 0 && chosen < 0;
  if (chosen < 0 && !rights.rows.empty()) chosen = 0;
  // The user-type string of the answer: the chosen company's rights as stored.
  CompanyRights current{askedType.empty() ? "C" : askedType.substr(0, 1), "NNNNNNNNN"};
  if (chosen >= 0) {
    s.company = static_cast<int>(rights.rows[chosen][0].AsInt64());
    current = s.rights[s.company];
  }
  const std::string message =
      refused
          ? "El usuario " + code + " no tiene acceso a la empresa " + std::to_string(askedCompany) +
                ". Verifique Permisos de Usuarios y Empresas. Bloqueado Acceso!"
          : std::string();

  // A launch refused into a company opens no session: the answer carries the refusal for the
  // client to show, and no call works after it.
  if (refused) {
    s.id = 0;
  } else {
    Transaction tx(*db);
    db->Execute(
        "INSERT INTO QZ_SESION (ID_SESI, COD_USUA, NOM_PROG, HOS_SESI, DIR_IP, TIP_CONX, COD_EMPR, "
        "FEC_INIC, FEC_ULTI, PER_SESI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {Variant(static_cast<long long>(s.id)), Variant(code), Variant(program), Variant(host),
         Variant(address), Variant(s.connectionKind), Variant(s.company), Variant(server.RealNow()),
         Variant(server.RealNow()), Variant(RightsText(s.rights))});
    // Snapshot rows and recorded answers of sessions that ended without removing them, or of
    // clients that vanished (unused for longer than the idle limit), belong to nobody any more.
    const TDateTime abandoned =
        AbandonedBefore(server.RealNow(), server.Settings().sessionIdleMinutes);
    for (const char* rows : {"IG_HISTT_SES WHERE SES_HIST", "QZ_PETIC WHERE ID_SESI"})
      db->Execute(std::string("DELETE FROM ") + rows +
                      " IN (SELECT ID_SESI FROM QZ_SESION WHERE FEC_FINA IS NOT NULL OR "
                      "FEC_ULTI < ?)",
                  {Variant(abandoned)});
    tx.Commit();
  }

  std::vector<Variant> answer = {
      Variant(db->GetDialect().EngineCode()),              // 0 engine
      Variant(db->DatabaseName()),                         // 1 database
      Variant(db->HostName()),                             // 2 server
      Variant(message),                                    // 3 refusal message
      Variant(refused),                                    // 4 refuse the launch
      Variant(sqltext::Trim(VarToStr(who.rows[0][1]))),    // 5 user name
      Variant(!codes.empty()),                             // 6 has companies
      Variant(CommaText(codes)),                           // 7 company codes
      Variant(CommaText(names)),                           // 8 company names
      Variant(std::string(ApplicationServer::Version())),  // 9 server version
      Variant(FormatIso(s.started)),                       // 10 server date
      Variant(std::to_string(s.company) + current.userType +
              current.letters),                // 11 user-type string
      Variant(static_cast<long long>(s.id)),   // 12 session number
      Variant(std::string("dd/mm/yyyy")),      // 13 date format
      Variant(server.Settings().connections),  // 14 worker threads
      Variant(false),                          // 15 server flag
  };
  args[1] = VarArrayOf(std::move(answer));
  if (refused) {
    Log(LogLevel::Warning, "company-refused",
        {{"user", code}, {"company", std::to_string(askedCompany)}});
  } else {
    Log(LogLevel::Info, "login",
        {{"user", code},
         {"company", std::to_string(s.company)},
         {"program", program},
         {"address", c.peerAddress},
         {"workstation", address},
         {"session", std::to_string(s.id)}});
  }
  // The password goes no further than this call: the login data comes back without it.
  if (args[0].IsArray() && args[0].AsArray().Count() > 2) {
    VariantArray echoed = args[0].AsArray();
    echoed[echoed.LowBound() + 2] = Variant(std::string());
    args[0] = Variant(std::move(echoed));
  }
  if (!refused) c.StartSession(std::move(s));
  return Variant(server.Settings().requireHandOff ? 2 : 0);
}

}  // namespace methods
}  // namespace quorix

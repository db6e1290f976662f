/*
 * Moves sessions between memory and their QZ_SESION rows. LoadSession rebuilds a session from the
 * hash of its token, while RefreshSession updates one already in memory. Rows hold calendar
 * date-times but sessions measure idleness on the steady clock, so IdleSince converts between the
 * two. Both readers consider only rows whose FEC_FINA is null.
 */
#include "server/session_store.h"

#include <algorithm>

#include "platform/error.h"
#include "server/secrets.h"

namespace quorix {

std::string RightsText(const std::map<int, CompanyRights>& rights) {
  std::string out;
  for (const auto& [company, r] : rights) {
    if (!out.empty()) out += ';';
    out += std::to_string(company) + ':' + r.userType + ':' + r.letters;
  }
  return out;
}

// Reads "1:A:SSN;2:C:NNN" as companies 1 and 2. Empty text gives no rights, and a repeated company
// keeps its last item. An item with fewer than two colons or a company that is not a number
// throws.
std::map<int, CompanyRights> RightsFromText(const std::string& text) {
  std::map<int, CompanyRights> rights;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    const size_t first = item.find(':');
    const size_t second = first == std::string::npos ? first : item.find(':', first + 1);
    if (second == std::string::npos) throw Error("Permisos de sesión mal guardados: " + item);
    try {
      rights[std::stoi(item.substr(0, first))] = {item.substr(first + 1, second - first - 1),
                                                  item.substr(second + 1)};
    } catch (const std::exception&) {
      throw Error("Permisos de sesión mal guardados: " + item);
    }
    start = end + 1;
  }
  return rights;
}

void RecordToken(Database& db, int64_t session, const std::string& token) {
  db.Execute("UPDATE QZ_SESION SET HAS_TOKE = ? WHERE ID_SESI = ?",
             {Variant(TokenHash(token)), Variant(static_cast<long long>(session))});
}

void RecordLastUse(Database& db, int64_t session, TDateTime used) {
  // The comparison lets the date only move forward, so a late write cannot make a session look
  // idle for longer than it was.
  db.Execute("UPDATE QZ_SESION SET FEC_ULTI = ? WHERE ID_SESI = ? AND "
             "(FEC_ULTI IS NULL OR FEC_ULTI < ?)",
             {Variant(used), Variant(static_cast<long long>(session)), Variant(used)});
}

namespace {

// The moment of the steady clock `idleDays` before now.
std::chrono::steady_clock::time_point IdleSince(double idleDays) {
  const auto idle = std::chrono::milliseconds(static_cast<long long>(idleDays * 86400000.0));
  // A row dated ahead of `now` gives a negative idle time; it is taken as zero so that the result
  // never lies in the future.
  return std::chrono::steady_clock::now() - std::max(idle, std::chrono::milliseconds(0));
}

}  // namespace

bool RefreshSession(Database& db, Session& session, TDateTime now) {
  // The left join keeps a session that has no QZ_PETIC row yet; its lastRequest then becomes
  // empty.
  const QueryResult r =
      db.Query("SELECT S.COD_EMPR, S.FEC_ULTI, P.IDE_PETI FROM QZ_SESION S LEFT JOIN QZ_PETIC P ON "
               "P.ID_SESI = S.ID_SESI WHERE S.ID_SESI = ? AND S.FEC_FINA IS NULL",
               {Variant(static_cast<long long>(session.id))});
  if (r.rows.size() != 1) return false;
  const std::vector<Variant>& row = r.rows[0];
  session.company = row[0].IsNull() ? 0 : static_cast<int>(row[0].AsInt64());
  // The row can lag behind this server's memory, so the later of the two uses is kept.
  if (!row[1].IsNull())
    session.lastUsed =
        std::max(session.lastUsed, IdleSince(now.Value() - row[1].AsDateTime().Value()));
  session.lastRequest = VarToStr(row[2]);
  return true;
}

std::optional<Session> LoadSession(Database& db, const std::string& token, TDateTime now,
                                   int idleMinutes) {
  const QueryResult r = db.Query(
      "SELECT ID_SESI, COD_USUA, COD_EMPR, PER_SESI, NOM_PROG, HOS_SESI, DIR_IP, TIP_CONX, "
      "FEC_INIC, FEC_ULTI FROM QZ_SESION WHERE HAS_TOKE = ? AND FEC_FINA IS NULL",
      {Variant(TokenHash(token))});
  if (r.rows.size() != 1) return std::nullopt;
  const std::vector<Variant>& row = r.rows[0];
  if (row[9].IsNull()) return std::nullopt;
  const double idleDays = now.Value() - row[9].AsDateTime().Value();
  // Date-times count in days: 0.25 idle days are 360 minutes, within a limit of 480, while 0.5
  // days are 720 and end the session.
  if (idleDays * 24 * 60 >= idleMinutes) return std::nullopt;
  Session s;
  s.id = row[0].AsInt64();
  s.user = VarToStr(row[1]);
  s.company = row[2].IsNull() ? 0 : static_cast<int>(row[2].AsInt64());
  s.rights = RightsFromText(VarToStr(row[3]));
  s.program = VarToStr(row[4]);
  s.host = VarToStr(row[5]);
  s.address = VarToStr(row[6]);
  s.connectionKind = VarToStr(row[7]);
  if (!row[8].IsNull()) s.started = row[8].AsDateTime();
  s.lastUsed = IdleSince(idleDays);
  s.lastRecorded = s.lastUsed;
  return s;
}

TDateTime AbandonedBefore(TDateTime now, int idleMinutes) {
  // With a limit of 480 minutes this subtracts 485 / 1440, about 0.337 of a day.
  return now - (idleMinutes + 5) / (24.0 * 60.0);
}

}  // namespace quorix

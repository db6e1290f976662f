/*
 * Carries a desktop user's identity to the web pages through rows of QZ_WEBTK, which hold one-time
 * tokens and cookies told apart by TIP_TOKE. IssueWebToken stores a token's hash, TradeWebToken
 * replaces that row with a cookie's, and FindWebSignIn resolves the cookie on later requests.
 * Trading and finding both check QZ_SESION again, so ending the desktop session ends the web
 * sign-in too. WebSession then builds a session from the rights in the database, not from anything
 * the cookie carries.
 */
#include "server/web_sign_in.h"

#include "server/app_server.h"
#include "server/database.h"
#include "server/secrets.h"
#include "server/session_store.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

constexpr const char* kToken = "T";
constexpr const char* kCookie = "C";

// TDateTime counts in days, so the 120 seconds of a token become 120 / 86400, about 0.00139.
double Days(int seconds) { return seconds / 86400.0; }

TDateTime Abandoned(ApplicationServer& server) {
  return AbandonedBefore(server.RealNow(), server.Settings().sessionIdleMinutes);
}

// True while the desktop session has not ended and was used recently enough: the rule by which
// a login tells the sessions of clients that vanished.
bool DesktopSessionLives(ApplicationServer& server, Database& db, int64_t session) {
  const TDateTime abandoned = Abandoned(server);
  return !db.Query("SELECT ID_SESI FROM QZ_SESION WHERE ID_SESI = ? AND FEC_FINA IS NULL AND "
                   "FEC_ULTI >= ?",
                   {Variant(static_cast<long long>(session)), Variant(abandoned)})
              .rows.empty();
}

// Who the token or cookie stands for, with the token's expiry.
std::optional<WebSignIn> Find(Database& db, const std::string& secret, const char* kind,
                              TDateTime* expires = nullptr) {
  // An empty secret stands for nobody and is answered without a query.
  if (secret.empty()) return std::nullopt;
  // The secret is hashed before the lookup because the table holds hashes only. Matching the kind
  // as well keeps a token from serving as a cookie, or a cookie from being traded.
  const QueryResult r =
      db.Query("SELECT ID_SESI, COD_USUA, COD_EMPR, FEC_VENC FROM QZ_WEBTK WHERE HAS_TOKE = ? AND "
               "TIP_TOKE = ?",
               {Variant(TokenHash(secret)), Variant(kind)});
  if (r.rows.empty()) return std::nullopt;
  // Cookie rows are inserted without FEC_VENC, so a null expiry is normal here and reads as the
  // zero date.
  if (expires) *expires = r.rows[0][3].IsNull() ? TDateTime() : r.rows[0][3].AsDateTime();
  return WebSignIn{r.rows[0][0].AsInt64(), VarToStr(r.rows[0][1]),
                   static_cast<int>(r.rows[0][2].AsInt64())};
}

}  // namespace

std::string IssueWebToken(ApplicationServer& server, const Session& session) {
  const std::string token = RandomToken();
  ConnectionPool::Lease db = server.Pool().Acquire();
  Transaction tx(*db);
  // Tokens nobody used, and the cookies of sessions that ended, stand for nobody any more.
  db->Execute("DELETE FROM QZ_WEBTK WHERE TIP_TOKE = ? AND FEC_VENC < ?",
              {Variant(kToken), Variant(server.RealNow())});
  db->Execute("DELETE FROM QZ_WEBTK WHERE TIP_TOKE = ? AND ID_SESI IN (SELECT ID_SESI FROM "
              "QZ_SESION WHERE FEC_FINA IS NOT NULL OR FEC_ULTI < ?)",
              {Variant(kCookie), Variant(Abandoned(server))});
  // Only the hash reaches the table; the plain token exists just in the value returned, so it
  // can't be read back later.
  db->Execute(
      "INSERT INTO QZ_WEBTK (HAS_TOKE, TIP_TOKE, ID_SESI, COD_USUA, COD_EMPR, FEC_VENC) VALUES "
      "(?, ?, ?, ?, ?, ?)",
      {Variant(TokenHash(token)), Variant(kToken), Variant(static_cast<long long>(session.id)),
       Variant(session.user), Variant(session.company),
       Variant(server.RealNow() + Days(kWebTokenSeconds))});
  tx.Commit();
  return token;
}

std::optional<TradedToken> TradeWebToken(ApplicationServer& server, const std::string& token) {
  if (token.empty()) return std::nullopt;
  ConnectionPool::Lease db = server.Pool().Acquire();
  Transaction tx(*db);
  TDateTime expires;
  const std::optional<WebSignIn> who = Find(*db, token, kToken, &expires);
  if (!who) return std::nullopt;
  // Spent whatever follows: only the request that removes it may trade it.
  if (db->Execute("DELETE FROM QZ_WEBTK WHERE HAS_TOKE = ?", {Variant(TokenHash(token))}) != 1)
    return std::nullopt;
  // The commit keeps the token's deletion even though the trade is refused, so a late token can't
  // be tried again.
  if (expires < server.RealNow() || !DesktopSessionLives(server, *db, who->session)) {
    tx.Commit();
    return std::nullopt;
  }
  TradedToken traded{RandomToken(), *who};
  // No expiry is stored: the cookie lasts as long as DesktopSessionLives holds for its session.
  db->Execute(
      "INSERT INTO QZ_WEBTK (HAS_TOKE, TIP_TOKE, ID_SESI, COD_USUA, COD_EMPR) VALUES (?, ?, ?, ?, ?)",
      {Variant(TokenHash(traded.cookie)), Variant(kCookie),
       Variant(static_cast<long long>(who->session)), Variant(who->user), Variant(who->company)});
  tx.Commit();
  return traded;
}

std::optional<WebSignIn> FindWebSignIn(ApplicationServer& server, const std::string& cookie) {
  ConnectionPool::Lease db = server.Pool().Acquire();
  std::optional<WebSignIn> who = Find(*db, cookie, kCookie);
  if (who && !DesktopSessionLives(server, *db, who->session)) return std::nullopt;
  return who;
}

std::optional<Session> WebSession(ApplicationServer& server, const WebSignIn& who, int company) {
  ConnectionPool::Lease db = server.Pool().Acquire();
  // Rights are read afresh for all the user's companies, so a change in GN_UEMPR counts from the
  // next call. The join leaves out companies that are no longer in GN_EMPRE.
  const QueryResult rights =
      db->Query("SELECT U.COD_EMPR, U.TIP_USUA, U.PER_USUA FROM GN_UEMPR U JOIN GN_EMPRE E ON "
                "E.COD_EMPR = U.COD_EMPR WHERE UPPER(U.COD_USUA) = UPPER(?) ORDER BY U.COD_EMPR",
                {Variant(who.user)});
  Session s;
  s.id = RandomId();
  s.user = who.user;
  s.company = company;
  s.program = "QCardo";
  s.connectionKind = "WEB";
  s.started = server.Now();
  for (const auto& row : rights.rows) {
    CompanyRights& r = s.rights[static_cast<int>(row[0].AsInt64())];
    r.userType = sqltext::Upper(sqltext::Trim(VarToStr(row[1])));
    r.letters = sqltext::Upper(sqltext::Trim(VarToStr(row[2])));
    // Missing permission letters count as refused: "SS" becomes "SSNNNNNNN", and anything past
    // nine is cut.
    r.letters.resize(9, 'N');
  }
  // This check needs the rights loaded above.
  if (!s.MayUseCompany(company)) return std::nullopt;
  return s;
}

}  // namespace quorix

/*
 * Stores panel subscriptions and works out when each one is due. ParseSchedule and ScheduleText
 * translate between the text form of a schedule and its letter and day, and LastDue turns those
 * into the latest due date, which IsDue compares with the last mail. The database functions keep
 * each subscription in QZ_SUSCR and its row states in QZ_SUSES, and those that write do so inside
 * one transaction. RecordSent moves lastSent forward, which is what stops IsDue from answering
 * true again for the same period.
 */
#include "server/subscriptions.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/variant.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

// The position matters: index + 1 is the day number stored in a weekly subscription, so "sun" is 1
// and "sat" is 7.
const char* const kWeekdays[7] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

// Returns 0 for text that is not a number or lies outside 1..last, so callers can test the result
// directly as "no valid day".
int DayNumber(const std::string& text, int last) {
  int64_t n = 0;
  if (!TryStrToInt64(text, n) || n < 1 || n > last) return 0;
  return static_cast<int>(n);
}

std::string JoinCodes(const std::vector<std::string>& codes) {
  std::string out;
  for (const std::string& c : codes) out += (out.empty() ? "" : ",") + c;
  return out;
}

// Reads the columns by position, so their order must match the SELECT in ListSubscriptions. An
// empty kind or schedule falls back to 'S' or 'D', and an empty day becomes 0.
Subscription FromRow(const std::vector<Variant>& row) {
  Subscription s;
  s.id = row[0].AsInt64();
  s.user = sqltext::Trim(VarToStr(row[1]));
  s.company = static_cast<int>(row[2].AsInt64());
  s.kind = VarToStr(row[3]).empty() ? 'S' : VarToStr(row[3])[0];
  s.schedule = VarToStr(row[4]).empty() ? 'D' : VarToStr(row[4])[0];
  s.day = row[5].IsEmptyOrNull() ? 0 : static_cast<int>(row[5].AsInt64());
  s.codes = ParseCodes(VarToStr(row[6]));
  if (!row[7].IsEmptyOrNull()) s.lastSent = row[7].AsDateTime();
  return s;
}

}  // namespace

std::vector<std::string> ParseCodes(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    // Without a further comma the end of the text closes the last code, and start then passes the
    // size and ends the loop. " a1,,b2" gives "A1" and "B2".
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string code = sqltext::Upper(sqltext::Trim(text.substr(start, comma - start)));
    if (!code.empty()) out.push_back(code);
    start = comma + 1;
  }
  return out;
}

void ParseSchedule(const std::string& text, Subscription& s) {
  const size_t colon = text.find(':');
  const std::string name = text.substr(0, colon);
  const std::string day = colon == std::string::npos ? "" : text.substr(colon + 1);
  if (name == "daily" && colon == std::string::npos) {
    s.schedule = 'D';
    s.day = 0;
    return;
  }
  if (name == "weekly") {
    for (int d = 0; d < 7; ++d)
      if (sqltext::EqualsNoCase(day, kWeekdays[d])) s.day = d + 1;
    if (const int n = DayNumber(day, 7)) s.day = n;
    if (s.day >= 1 && s.day <= 7) {
      s.schedule = 'W';
      return;
    }
  }
  if (name == "monthly") {
    if (const int n = DayNumber(day, 31)) {
      s.schedule = 'M';
      s.day = n;
      return;
    }
  }
  throw Error("Frecuencia inválida: " + text + " (daily, weekly:DAY o monthly:DAY)");
}

std::string ScheduleText(const Subscription& s) {
  if (s.schedule == 'W' && s.day >= 1 && s.day <= 7)
    return std::string("weekly:") + kWeekdays[s.day - 1];
  if (s.schedule == 'M') return "monthly:" + std::to_string(s.day);
  return "daily";
}

TDateTime LastDue(const Subscription& s, TDateTime now) {
  const TDateTime today(now.DatePart());
  // The sum with 7 keeps the remainder from being negative. On a Wednesday (4), a Monday
  // subscription (2) goes back (4 - 2 + 7) % 7 = 2 days and a Friday one (6) goes back 5; on the
  // chosen day itself it goes back 0.
  if (s.schedule == 'W') return today - ((DayOfWeek(today) - s.day + 7) % 7);
  if (s.schedule == 'M') {
    DateParts p = DecodeDate(today);
    auto dueIn = [&](int year, int month) {
      // Day 31 falls on the last day of a shorter month. On 10 March 2024 this month's date, 31
      // March, is still ahead, so the result is 29 February.
      return EncodeDate(year, month, std::min(s.day, DaysInMonth(year, month)));
    };
    const TDateTime thisMonth = dueIn(p.year, p.month);
    if (thisMonth <= today) return thisMonth;
    return p.month == 1 ? dueIn(p.year - 1, 12) : dueIn(p.year, p.month - 1);
  }
  return today;
}

bool IsDue(const Subscription& s, TDateTime now) {
  // A mail sent exactly at the due moment counts as sent. For a Monday schedule, one sent on
  // Monday at 08:00 is later than Monday's midnight, so nothing is due until the next Monday.
  return !s.lastSent || *s.lastSent < LastDue(s, now);
}

int64_t AddSubscription(Database& db, Subscription s) {
  if (s.kind != 'S' && s.kind != 'A')
    throw Error("Tipo de suscripción inválido (summary o alerts)");
  Transaction tx(db);
  const QueryResult rights =
      db.Query("SELECT COUNT(*) FROM GN_UEMPR WHERE UPPER(COD_USUA) = UPPER(?) AND COD_EMPR = ?",
               {Variant(s.user), Variant(s.company)});
  if (rights.rows.empty() || rights.rows[0][0].AsInt64() == 0)
    throw Error("El usuario " + s.user + " no tiene derechos en la empresa " +
                std::to_string(s.company));
  const QueryResult last = db.Query("SELECT MAX(ID_SUSC) FROM QZ_SUSCR");
  // MAX over an empty table gives one row holding NULL, hence the first number is 1.
  const int64_t id = last.rows[0][0].IsNull() ? 1 : last.rows[0][0].AsInt64() + 1;
  // Day 0 is stored as NULL, which FromRow reads back as 0, and the codes go in as the
  // comma-separated list that ParseCodes takes apart.
  db.Execute(
      "INSERT INTO QZ_SUSCR (ID_SUSC, COD_USUA, COD_EMPR, TIP_SUSC, FRE_SUSC, DIA_SUSC, COD_FILT) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      {Variant(id), Variant(sqltext::Upper(sqltext::Trim(s.user))), Variant(s.company),
       Variant(std::string(1, s.kind)), Variant(std::string(1, s.schedule)),
       s.day ? Variant(s.day) : Variant::Null(), Variant(JoinCodes(s.codes))});
  tx.Commit();
  return id;
}

bool RemoveSubscription(Database& db, int64_t id, const std::string& user) {
  Transaction tx(db);
  const int64_t removed =
      user.empty()
          ? db.Execute("DELETE FROM QZ_SUSCR WHERE ID_SUSC = ?", {Variant(id)})
          : db.Execute("DELETE FROM QZ_SUSCR WHERE ID_SUSC = ? AND UPPER(COD_USUA) = UPPER(?)",
                       {Variant(id), Variant(user)});
  // Runs only when the first DELETE found the subscription, so a call with another user's name
  // leaves the owner's alert states alone.
  if (removed) db.Execute("DELETE FROM QZ_SUSES WHERE ID_SUSC = ?", {Variant(id)});
  tx.Commit();
  return removed > 0;
}

std::vector<Subscription> ListSubscriptions(Database& db, const std::string& user) {
  const std::string columns =
      "SELECT ID_SUSC, COD_USUA, COD_EMPR, TIP_SUSC, FRE_SUSC, DIA_SUSC, COD_FILT, FEC_ENVI FROM "
      "QZ_SUSCR";
  const QueryResult r =
      user.empty() ? db.Query(columns + " ORDER BY ID_SUSC")
                   : db.Query(columns + " WHERE UPPER(COD_USUA) = UPPER(?) ORDER BY ID_SUSC",
                              {Variant(user)});
  std::vector<Subscription> out;
  for (const auto& row : r.rows) out.push_back(FromRow(row));
  return out;
}

std::map<std::string, std::string> SentStates(Database& db, int64_t id) {
  std::map<std::string, std::string> out;
  for (const auto& row :
       db.Query("SELECT COD_FILA, EST_FILA FROM QZ_SUSES WHERE ID_SUSC = ?", {Variant(id)}).rows)
    out[VarToStr(row[0])] = VarToStr(row[1]);
  return out;
}

void RecordSent(Database& db, int64_t id, TDateTime sentAt,
                const std::optional<std::map<std::string, std::string>>& states) {
  Transaction tx(db);
  db.Execute("UPDATE QZ_SUSCR SET FEC_ENVI = ? WHERE ID_SUSC = ?", {Variant(sentAt), Variant(id)});
  // Without a value the stored states stay as they are; an empty map is different and clears them.
  if (states) {
    db.Execute("DELETE FROM QZ_SUSES WHERE ID_SUSC = ?", {Variant(id)});
    for (const auto& [code, status] : *states)
      db.Execute("INSERT INTO QZ_SUSES (ID_SUSC, COD_FILA, EST_FILA) VALUES (?, ?, ?)",
                 {Variant(id), Variant(code), Variant(status)});
  }
  tx.Commit();
}

}  // namespace quorix

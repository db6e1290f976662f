/*
 * Works through the subscriptions one at a time, all judged by one reading of the server's clock,
 * and turns each due one into at most one mail. The mailbox and the session come first, then the
 * online panel, whose rows are filtered and, for alerts, compared with the states kept from
 * before. The mail goes out through the caller's callback and the record is written last. A
 * standard exception at any step is caught inside the loop, so it costs one subscription and not
 * the run.
 */
#include "web/notify_run.h"

#include <algorithm>
#include <exception>
#include <map>

#include "platform/log.h"
#include "platform/variant.h"
#include "server/app_server.h"
#include "server/sql_text.h"
#include "server/subscriptions.h"
#include "server/web_sign_in.h"
#include "web/panel_page.h"
#include "web/panel_rows.h"

namespace quorix {

namespace {

struct Recipient {
  std::string mailbox, name, companyName;
};

// A missing user leaves the mailbox empty, which the caller treats as a skip. A missing company is
// not an error: its number stands in for the name.
Recipient ReadRecipient(ApplicationServer& server, const Subscription& s) {
  ConnectionPool::Lease db = server.Pool().Acquire();
  Recipient r;
  const QueryResult user =
      db->Query("SELECT USU_MBOX, NOM_USUA FROM GN_USUAR WHERE UPPER(COD_USUA) = UPPER(?)",
                {Variant(s.user)});
  if (!user.rows.empty()) {
    r.mailbox = sqltext::Trim(VarToStr(user.rows[0][0]));
    r.name = sqltext::Trim(VarToStr(user.rows[0][1]));
  }
  const QueryResult company =
      db->Query("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = ?", {Variant(s.company)});
  r.companyName = company.rows.empty() ? std::to_string(s.company)
                                       : sqltext::Trim(VarToStr(company.rows[0][0]));
  return r;
}

// An empty code list lets every row through. Only the row's code is put in upper case here, so the
// listed codes must already be so.
bool Wanted(const Subscription& s, const std::vector<std::string>& fields) {
  return s.codes.empty() ||
         std::find(s.codes.begin(), s.codes.end(), sqltext::Upper(fields[1])) != s.codes.end();
}

}  // namespace

NotifyCounts RunNotifications(ApplicationServer& server, const NotifySend& send,
                              const NotifyOptions& options) {
  NotifyCounts counts;
  const TDateTime now = server.Now();
  std::vector<Subscription> subscriptions;
  {
    // The lease ends with this block, before the loop takes connections of its own.
    ConnectionPool::Lease db = server.Pool().Acquire();
    subscriptions = ListSubscriptions(*db);
  }
  for (const Subscription& s : subscriptions) {
    if (!IsDue(s, now)) continue;
    const std::string id = std::to_string(s.id);
    try {
      const Recipient to = ReadRecipient(server, s);
      const std::optional<Session> session =
          WebSession(server, WebSignIn{0, s.user, s.company}, s.company);
      // The skip leaves before the recording below, so nothing is written for this subscription.
      if (!session || to.mailbox.empty()) {
        Log(LogLevel::Warning, "notify-skipped",
            {{"subscription", id}, {"reason", session ? "no-mailbox" : "no-rights"}});
        ++counts.skipped;
        continue;
      }
      const PanelGrid grid = LoadPanelGrid(server, *session, true);
      std::map<std::string, std::string> before, after;
      if (s.kind == 'A') {
        ConnectionPool::Lease db = server.Pool().Acquire();
        before = SentStates(*db, s.id);
      }
      std::vector<MailRow> rows;
      for (const FilaGrilla& fila : grid.filas) {
        std::vector<std::string> fields = PanelFields(fila);
        if (!Wanted(s, fields)) continue;
        const std::string key = RowKey(fields), status = RowStatus(fields);
        // Each wanted row is kept, changed or not, because this map replaces nothing less than the
        // whole picture the next alert compares with.
        after[key] = status;
        if (s.kind == 'S') {
          rows.push_back({std::move(fields), ""});
          continue;
        }
        const auto last = before.find(key);
        const std::string was = last == before.end() ? "" : last->second;
        const bool changed = last != before.end() && was != status;
        // A row with no earlier state counts only if it is red: unseen and "R" gives an alert,
        // unseen with another status does not. A row that was "R" and no longer is comes in
        // through the change test.
        const bool enteredRed = status == "R" && was != "R";
        if (changed || enteredRed) rows.push_back({std::move(fields), was});
      }
      const std::string link =
          options.webAddress.empty() ? "" : options.webAddress + PanelAddress(s.company, true, "");
      // Only alerts can be quiet; a summary is sent even with no rows.
      if (rows.empty() && s.kind == 'A') {
        ++counts.quiet;
      } else {
        NotifyMail mail{s.id, s.user, to.mailbox, to.name,
                        s.kind == 'A' ? AlertMail(to.companyName, rows, link)
                                      : SummaryMail(to.companyName, rows, link)};
        send(mail);
        ++counts.sent;
        Log(LogLevel::Info, "notify-sent",
            {{"subscription", id}, {"rows", std::to_string(rows.size())}});
      }
      // Reached after a quiet alert too, but not when the callback threw, so a mail that failed is
      // never recorded as sent.
      if (options.record) {
        ConnectionPool::Lease db = server.Pool().Acquire();
        RecordSent(*db, s.id, now, s.kind == 'A' ? std::optional(after) : std::nullopt);
      }
    } catch (const std::exception& e) {
      Log(LogLevel::Error, "notify-failed", {{"subscription", id}, {"error", e.what()}});
      ++counts.failed;
    }
  }
  return counts;
}

}  // namespace quorix

#pragma once
// The users' e-mail subscriptions to their panel (QZ_SUSCR): a daily, weekly or monthly summary
// of the rows, or the alerts of the rows whose status changes; and the status each row had in the
// last alert of its subscription (QZ_SUSES).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "server/database.h"

namespace quorix {

struct Subscription {
  int64_t id = 0;
  std::string user;
  int company = 0;
  char kind = 'S';                 // 'S' the summary, 'A' the alerts
  char schedule = 'D';             // 'D' daily, 'W' weekly, 'M' monthly
  int day = 0;                     // weekly: 1 = Sunday ... 7 = Saturday; monthly: 1..31
  std::vector<std::string> codes;  // variable and indicator codes; empty: every row
  std::optional<TDateTime> lastSent;
};

// The codes of a comma-separated list, trimmed and in capitals, without empty ones.
std::vector<std::string> ParseCodes(const std::string& text);
// Reads "daily", "weekly:DAY" (sun..sat or 1..7) or "monthly:DAY" (1..31) into the subscription.
// Throws Error for anything else.
void ParseSchedule(const std::string& text, Subscription& s);
// The schedule as ParseSchedule reads it ("weekly:mon").
std::string ScheduleText(const Subscription& s);
// The latest moment at or before `now` the subscription is due: midnight of today, of the last
// chosen weekday, or of the chosen day of this month or the last (the month's last day when it is
// shorter).
TDateTime LastDue(const Subscription& s, TDateTime now);
// True when nothing has been sent since the last due moment.
bool IsDue(const Subscription& s, TDateTime now);

// Adds the subscription and returns its number. Throws Error for an unknown user, a company he
// has no right to, or a kind or schedule out of range; DatabaseError.
int64_t AddSubscription(Database& db, Subscription s);
// Removes the subscription (of `user`, when given) with its alert states; false when there is
// none. Throws DatabaseError.
bool RemoveSubscription(Database& db, int64_t id, const std::string& user = "");
// The subscriptions (of `user`, when given) in number order. Throws DatabaseError.
std::vector<Subscription> ListSubscriptions(Database& db, const std::string& user = "");

// The status each row code had in the subscription's last alert. Throws DatabaseError.
std::map<std::string, std::string> SentStates(Database& db, int64_t id);
// Records a mail sent at `sentAt` and, for alerts, the states it leaves (replacing the former
// ones), in one transaction. Throws DatabaseError.
void RecordSent(Database& db, int64_t id, TDateTime sentAt,
                const std::optional<std::map<std::string, std::string>>& states);

}  // namespace quorix

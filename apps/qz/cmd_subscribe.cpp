// qz subscribe add --db PATH|URL --user U --company N --kind summary|alerts
//                  [--schedule daily|weekly:DAY|monthly:DAY] [--codes A,B,...]
// qz subscribe remove --db PATH|URL [--user U] NUMBER · qz subscribe list --db PATH|URL [--user U]
// The users' e-mail subscriptions to their panel, which qz notify sends.
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "platform/error.h"
#include "platform/variant.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/subscriptions.h"

namespace qz {

// Takes the action from the first argument and parses the rest, so the action word must come
// before the options. The three actions share one set of variables, and a check that concerns just
// one of them waits until that branch.
int Subscribe(const Args& args) {
  const char* usage =
      "usage: qz subscribe add --db PATH --user U --company N --kind summary|alerts "
      "[--schedule daily|weekly:DAY|monthly:DAY] [--codes A,B,...] | qz subscribe remove --db "
      "PATH [--user U] NUMBER | qz subscribe list --db PATH [--user U]";
  if (args.empty()) throw quorix::Error(usage);
  const std::string action = args[0];
  std::string db, user, company, kind, schedule = "daily", codes;
  CommandLine line("subscribe", usage);
  line.Option("--db", db);
  line.Option("--user", user);
  line.Option("--company", company);
  line.Option("--kind", kind);
  line.Option("--schedule", schedule);
  line.Option("--codes", codes);
  // Makes "remove -5" end with the usage as an unknown option; "remove -- -5" still passes -5 on
  // as the number.
  line.dashOperands = false;
  line.Parse(Args(args.begin() + 1, args.end()));
  const std::vector<std::string>& operands = line.Operands();
  // "remove" needs exactly one operand, the number; "add" and "list" accept none, so a stray word
  // is refused before the database is touched.
  if (db.empty() || (action != "add" && action != "remove" && action != "list") ||
      operands.size() != (action == "remove" ? 1u : 0u))
    throw quorix::Error(usage);
  quorix::RequireExistingDatabase(db);
  std::unique_ptr<quorix::Database> database = quorix::OpenDatabase(db);
  quorix::Migrate(*database);

  if (action == "list") {
    for (const quorix::Subscription& s : quorix::ListSubscriptions(*database, user)) {
      std::string filter;
      // Joins the codes in the form --codes takes: A and B become "A,B", and no codes leave the
      // last column empty.
      for (const std::string& c : s.codes) filter += (filter.empty() ? "" : ",") + c;
      std::cout << s.id << '\t' << s.user << '\t' << s.company << '\t'
                << (s.kind == 'A' ? "alerts" : "summary") << '\t' << quorix::ScheduleText(s) << '\t'
                << filter << '\n';
    }
    return 0;
  }
  if (action == "remove") {
    int64_t id = 0;
    // The || stops at text that is not a number, so RemoveSubscription runs only with a parsed id.
    // Both failures give the same message.
    if (!quorix::TryStrToInt64(operands[0], id) || !quorix::RemoveSubscription(*database, id, user))
      throw quorix::Error("No existe la suscripción " + operands[0]);
    return 0;
  }
  int64_t number = 0;
  // These are checked here because "list" and "remove" work without them. By now the database is
  // open and migrated, even if the command is then refused.
  if (user.empty() || !quorix::TryStrToInt64(company, number) ||
      (kind != "summary" && kind != "alerts"))
    throw quorix::Error(usage);
  quorix::Subscription s;
  s.user = user;
  s.company = static_cast<int>(number);
  s.kind = kind == "alerts" ? 'A' : 'S';
  quorix::ParseSchedule(schedule, s);
  s.codes = quorix::ParseCodes(codes);
  std::cout << quorix::AddSubscription(*database, s) << '\n';
  return 0;
}

}  // namespace qz

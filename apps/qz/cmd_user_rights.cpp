// qz user grant --db PATH|URL USER --company N --type C|D|A --permissions LETTERS
// qz user revoke --db PATH|URL USER --company N
// Sets or removes a user's rights on a company: the user type and the nine permission letters
// the server answers at login and enforces on every change.
#include <string>

#include "commands.h"
#include "platform/error.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/user_admin.h"

namespace qz {

int UserRights(const Args& args) {
  const char* usage =
      "usage: qz user grant --db PATH USER --company N --type C|D|A --permissions LETTERS | "
      "qz user revoke --db PATH USER --company N";
  if (args.empty()) throw quorix::Error(usage);
  const std::string action = args[0];
  std::string db, user, type, permissions;
  int company = -1;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= args.size()) throw quorix::Error(usage);
      return args[++i];
    };
    if (a == "--db")
      db = next();
    else if (a == "--company")
      company = quorix::StrToInt(next());
    else if (a == "--type")
      type = next();
    else if (a == "--permissions")
      permissions = next();
    else if (!a.empty() && a[0] != '-' && user.empty())
      user = a;
    else
      throw quorix::Error(usage);
  }
  const bool grant = action == "grant";
  if ((!grant && action != "revoke") || db.empty() || user.empty() || company < 0 ||
      grant == (type.empty() || permissions.empty()))
    throw quorix::Error(usage);
  quorix::RequireExistingDatabase(db);
  std::unique_ptr<quorix::Database> database = quorix::OpenDatabase(db);
  quorix::Migrate(*database);
  if (grant) {
    quorix::GrantCompany(*database, user, company, type, permissions);
  } else {
    quorix::RevokeCompany(*database, user, company);
  }
  return 0;
}

}  // namespace qz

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
#include "user_options.h"

namespace qz {

int UserRights(const Args& args) {
  const char* usage =
      "usage: qz user grant --db PATH USER --company N --type C|D|A --permissions LETTERS | "
      "qz user revoke --db PATH USER --company N";
  const UserOptions o = ReadUserOptions(args, usage, false);
  const bool grant = o.action == "grant";
  if ((!grant && o.action != "revoke") || o.db.empty() || o.user.empty() || o.company < 0 ||
      grant == (o.type.empty() || o.permissions.empty()))
    throw quorix::Error(usage);
  quorix::RequireSeededDatabase(o.db);
  std::unique_ptr<quorix::Database> database = quorix::OpenDatabase(o.db);
  quorix::Migrate(*database);
  if (grant) {
    quorix::GrantCompany(*database, o.user, o.company, o.type, o.permissions);
  } else {
    quorix::RevokeCompany(*database, o.user, o.company);
  }
  return 0;
}

}  // namespace qz

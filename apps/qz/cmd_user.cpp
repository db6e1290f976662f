// qz user add|passwd --db PATH|URL USER [--name NAME] [--company N --type C|D|A --permissions
// LETTERS] The password is read from the first line of standard input. "qz user grant|revoke" are
// in cmd_user_rights.cpp.
#include <iostream>
#include <string>

#include "commands.h"
#include "platform/error.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/server_settings.h"
#include "server/user_admin.h"

namespace qz {

int User(const Args& args) {
  const char* usage =
      "usage: qz user add|passwd --db PATH USER [--name NAME] [--company N --type C|D|A --permissions SSSSSSSSS]";
  if (args.empty()) throw quorix::Error(usage);
  const std::string action = args[0];
  if (action == "grant" || action == "revoke") return UserRights(args);
  std::string db, user, name, type = "C", permissions = "SSSSSNNNN";
  int company = -1;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= args.size()) throw quorix::Error(usage);
      return args[++i];
    };
    if (a == "--db")
      db = next();
    else if (a == "--name")
      name = next();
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
  if ((action != "add" && action != "passwd") || db.empty() || user.empty())
    throw quorix::Error(usage);
  std::string password;
  std::getline(std::cin, password);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  const quorix::ServerSettings settings = quorix::LoadServerSettings(quorix::DefaultSettingsPath());
  quorix::RequireExistingDatabase(db);
  std::unique_ptr<quorix::Database> database = quorix::OpenDatabase(db);
  quorix::Migrate(*database);
  if (action == "add") {
    quorix::AddUser(*database, user, name, password, settings.hashCost);
  } else {
    quorix::SetPassword(*database, user, password, settings.hashCost);
  }
  if (company >= 0) quorix::GrantCompany(*database, user, company, type, permissions);
  return 0;
}

}  // namespace qz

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
#include "user_options.h"

namespace qz {

int User(const Args& args) {
  const char* usage =
      "usage: qz user add|passwd --db PATH USER [--name NAME] [--company N --type C|D|A --permissions SSSSSSSSS]";
  if (!args.empty() && (args[0] == "grant" || args[0] == "revoke")) return UserRights(args);
  UserOptions o = ReadUserOptions(args, usage, true);
  if (o.type.empty()) o.type = "C";
  if (o.permissions.empty()) o.permissions = "SSSSSNNNN";
  if ((o.action != "add" && o.action != "passwd") || o.db.empty() || o.user.empty())
    throw quorix::Error(usage);
  std::string password;
  std::getline(std::cin, password);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  const quorix::ServerSettings settings = quorix::LoadServerSettings(quorix::DefaultSettingsPath());
  quorix::RequireSeededDatabase(o.db);
  std::unique_ptr<quorix::Database> database = quorix::OpenDatabase(o.db);
  quorix::Migrate(*database);
  if (o.action == "add") {
    quorix::AddUser(*database, o.user, o.name, password, settings.hashCost);
  } else {
    quorix::SetPassword(*database, o.user, password, settings.hashCost);
  }
  if (o.company >= 0) quorix::GrantCompany(*database, o.user, o.company, o.type, o.permissions);
  return 0;
}

}  // namespace qz

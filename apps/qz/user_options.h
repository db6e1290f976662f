#pragma once
// The options of the "qz user" commands, read in one place.
#include <string>

#include "commands.h"

namespace qz {

struct UserOptions {
  std::string action;  // the first argument: add, passwd, grant, revoke
  std::string db, user, name, type, permissions;
  int company = -1;
};

// Reads `args` (the action first). `--name` is taken only when `withName`; anything else that
// is no known option, or a second user, throws quorix::Error(usage).
UserOptions ReadUserOptions(const Args& args, const char* usage, bool withName);

}  // namespace qz

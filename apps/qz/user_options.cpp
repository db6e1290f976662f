/*
 * Turns the arguments into one struct in a single pass; an option that is absent keeps its
 * default, such as -1 for the company.
 */
#include "user_options.h"

#include "platform/error.h"
#include "platform/variant.h"

namespace qz {

UserOptions ReadUserOptions(const Args& args, const char* usage, bool withName) {
  if (args.empty()) throw quorix::Error(usage);
  UserOptions o;
  o.action = args[0];
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop does not read it as an option; an option at the very
    // end has no value and throws.
    auto next = [&]() -> std::string {
      if (i + 1 >= args.size()) throw quorix::Error(usage);
      return args[++i];
    };
    if (a == "--db")
      o.db = next();
    else if (withName && a == "--name")
      o.name = next();
    else if (a == "--company")
      o.company = quorix::StrToInt(next());
    else if (a == "--type")
      o.type = next();
    else if (a == "--permissions")
      o.permissions = next();
    else if (!a.empty() && a[0] != '-' && o.user.empty())
      o.user = a;
    else
      throw quorix::Error(usage);
  }
  return o;
}

}  // namespace qz

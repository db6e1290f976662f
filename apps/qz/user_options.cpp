/*
 * Turns the arguments of a user command into one UserOptions: the first is the action, and a
 * CommandLine fills the fields from the rest.
 */
#include "user_options.h"

#include "command_line.h"
#include "platform/error.h"
#include "platform/variant.h"

namespace qz {

UserOptions ReadUserOptions(const Args& args, const char* usage, bool withName) {
  if (args.empty()) throw quorix::Error(usage);
  UserOptions o;
  o.action = args[0];
  std::string company;
  CommandLine line("user", usage);
  line.Option("--db", o.db);
  if (withName) line.Option("--name", o.name);
  line.Option("--company", company);
  line.Option("--type", o.type);
  line.Option("--permissions", o.permissions);
  line.dashOperands = false;
  line.Parse(Args(args.begin() + 1, args.end()));
  if (line.Operands().size() > 1) line.Refuse();
  if (!line.Operands().empty()) o.user = line.Operands()[0];
  // Without --company the struct's -1 stays, which marks that no company was given.
  if (!company.empty()) o.company = quorix::StrToInt(company);
  return o;
}

}  // namespace qz

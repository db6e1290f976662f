// qz company add --db PATH|URL CODE NAME · qz company rename --db PATH|URL CODE NAME
// qz company list --db PATH|URL
// The site's companies (GN_EMPRE), which users get rights on with "qz user grant".
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "platform/error.h"
#include "platform/variant.h"
#include "server/company_admin.h"
#include "server/database.h"
#include "server/migrations.h"

namespace qz {

int Company(const Args& args) {
  const char* usage =
      "usage: qz company add|rename --db PATH CODE NAME | qz company list --db PATH";
  if (args.empty()) throw quorix::Error(usage);
  const std::string action = args[0];
  std::string db;
  CommandLine line("company", usage);
  line.Option("--db", db);
  line.dashOperands = false;
  line.Parse(Args(args.begin() + 1, args.end()));
  const std::vector<std::string>& operands = line.Operands();
  const bool list = action == "list";
  if (db.empty() || (action != "add" && action != "rename" && !list) ||
      operands.size() != (list ? 0u : 2u))
    throw quorix::Error(usage);
  quorix::RequireExistingDatabase(db);
  std::unique_ptr<quorix::Database> database = quorix::OpenDatabase(db);
  quorix::Migrate(*database);
  if (list) {
    for (const quorix::CompanyRow& c : quorix::ListCompanies(*database))
      std::cout << c.code << '\t' << c.name << '\n';
    return 0;
  }
  int64_t code = 0;
  if (!quorix::TryStrToInt64(operands[0], code) || code < 1 || code > 32767)
    throw quorix::Error("El código de empresa debe estar entre 1 y 32767");
  if (action == "add")
    quorix::AddCompany(*database, static_cast<int>(code), operands[1]);
  else
    quorix::RenameCompany(*database, static_cast<int>(code), operands[1]);
  return 0;
}

}  // namespace qz

// qz setting program --db PATH|URL [--name TEXT] [--launch TEXT] [--help FILE] CODE
// qz setting webservice --db PATH|URL TYPE NUMBER ADDRESS
// qz setting switch --db PATH|URL [--description TEXT] PROGRAM CODE VALUE
// Sets the settings every user shares, which clients only read: a program's name, launch text
// ("Ver Indicadores" starts QCardo's) and help file; a service's address (type EML: the
// translation service); a program's switch. The row is added, or the values given changed.
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "platform/error.h"
#include "platform/variant.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/shared_settings.h"

namespace qz {

int Setting(const Args& args) {
  const char* usage =
      "usage: qz setting program --db PATH [--name TEXT] [--launch TEXT] [--help FILE] CODE | "
      "qz setting webservice --db PATH TYPE NUMBER ADDRESS | "
      "qz setting switch --db PATH [--description TEXT] PROGRAM CODE VALUE";
  if (args.empty()) throw quorix::Error(usage);
  const std::string kind = args[0];
  std::string db;
  std::optional<std::string> name, launch, help, description;
  CommandLine line("setting", usage);
  line.Option("--db", db);
  if (kind == "program") {
    line.Option("--name", name);
    line.Option("--launch", launch);
    line.Option("--help", help);
  }
  if (kind == "switch") line.Option("--description", description);
  line.dashOperands = false;
  line.Parse(Args(args.begin() + 1, args.end()));
  const std::vector<std::string>& values = line.Operands();
  const size_t expected = kind == "program" ? 1 : kind == "webservice" || kind == "switch" ? 3 : 0;
  if (db.empty() || expected == 0 || values.size() != expected) throw quorix::Error(usage);
  quorix::RequireExistingDatabase(db);
  std::unique_ptr<quorix::Database> database = quorix::OpenDatabase(db);
  quorix::Migrate(*database);
  if (kind == "program") {
    quorix::SetProgram(*database, {values[0], name, launch, help});
  } else if (kind == "webservice") {
    quorix::SetWebService(*database, values[0], static_cast<int>(quorix::StrToInt64(values[1])),
                          values[2]);
  } else {
    quorix::SetSwitch(*database, values[0], values[1], values[2], description);
  }
  return 0;
}

}  // namespace qz

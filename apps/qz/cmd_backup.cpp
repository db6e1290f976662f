// qz backup --db PATH --out FILE (or OUT as the last argument)
// Copies a SQLite database with SQLite's online backup; the server may keep running. A PostgreSQL
// database is backed up with pg_dump (see the operator's guide).
#include <cstdio>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "server/database.h"
#include "server/sqlite_backup.h"

namespace qz {

int Backup(const Args& args) {
  const char* usage = "usage: qz backup --db PATH --out FILE";
  std::string db, outOption;
  CommandLine line("backup", usage);
  line.Option("--db", db);
  line.Option("--out", outOption);
  line.dashOperands = false;
  line.Parse(args);
  // The copy is named by --out, or (as older scripts do) as the one operand.
  if (line.Operands().size() > (outOption.empty() ? 1u : 0u)) line.Refuse();
  const std::string out = !outOption.empty()        ? outOption
                          : line.Operands().empty() ? std::string()
                                                    : line.Operands()[0];
  if (db.empty() || out.empty()) throw quorix::Error(usage);
  if (quorix::IsPostgresTarget(db))
    throw quorix::Error(
        "qz backup copia bases SQLite; una base PostgreSQL se respalda con pg_dump --format=custom");
  quorix::RequireSeededDatabase(db);
  const quorix::BackupResult r = quorix::BackupSqlite(db, out);
  // A backup holds every row of the site: private to its owner, as the database is.
  quorix::MakePrivateFile(out);
  std::printf("%s: %lld pages, %lld bytes\n", out.c_str(), static_cast<long long>(r.pages),
              static_cast<long long>(r.bytes));
  return 0;
}

}  // namespace qz

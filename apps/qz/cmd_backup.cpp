// qz backup --db PATH --out FILE (or OUT as the last argument)
// Copies a SQLite database with SQLite's online backup; the server may keep running. A PostgreSQL
// database is backed up with pg_dump (see the operator's guide).
#include <cstdio>
#include <string>

#include "commands.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "server/database.h"
#include "server/sqlite_backup.h"

namespace qz {

int Backup(const Args& args) {
  const char* usage = "usage: qz backup --db PATH --out FILE";
  std::string db, out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--db" && i + 1 < args.size())
      db = args[++i];
    else if (args[i] == "--out" && i + 1 < args.size() && out.empty())
      out = args[++i];
    else if (args[i] == "--" && i + 2 == args.size())
      out = args[++i];
    else if (!args[i].empty() && args[i][0] != '-' && out.empty())
      out = args[i];
    else
      throw quorix::Error(usage);
  }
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

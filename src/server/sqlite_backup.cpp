/*
 * Copies a live SQLite database into a partial file, verifies that file and only then gives it the
 * target's name. The target is checked against the source and the open databases before anything
 * is opened or removed. A failure up to the rename deletes the partial file and leaves an existing
 * target as it was. Both connections belong to handles, so they close on every way out.
 */
#include "server/sqlite_backup.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/database_files.h"
#include "platform/error.h"

namespace quorix {

namespace {

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

Handle Open(const std::string& path, int flags, const std::string& what) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  // Owned before the result is checked, because SQLite usually returns a connection even when
  // opening fails; it carries the error message and still has to be closed.
  Handle handle(db);
  if (rc != SQLITE_OK)
    throw DatabaseError("No se pudo abrir " + what + " " + path + ": " +
                        (db ? sqlite3_errmsg(db) : "sin memoria"));
  // Waits up to 10 seconds for a lock another connection holds before reporting busy.
  sqlite3_busy_timeout(db, 10000);
  sqlite3_extended_result_codes(db, 1);
  return handle;
}

}  // namespace

BackupResult BackupSqlite(const std::string& source, const std::string& out) {
  RequireNotDatabaseFile(out, source);
  RequireNotOpenDatabase(out);
  // Without SQLITE_OPEN_CREATE a wrong path is an error, not a new empty database.
  Handle from = Open(source, SQLITE_OPEN_READWRITE, "la base de datos");
  // Beside the target, so the rename stays within one directory and can replace the old file in
  // one step.
  const std::string partial = out + ".partial";
  // Clears what an interrupted run may have left.
  std::remove(partial.c_str());
  BackupResult result;
  try {
    {
      // Lives in an inner block so that the copy is closed before it is renamed.
      Handle to = Open(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "la copia");
      ::chmod(partial.c_str(), 0600);
      sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
      if (!backup)
        throw DatabaseError("No se pudo iniciar la copia: " +
                            std::string(sqlite3_errmsg(to.get())));
      // All pages in one step: the copy is the database as of one read transaction, which in WAL
      // mode does not hold up the server's writers.
      int rc = sqlite3_backup_step(backup, -1);
      // Must be read before the finish call, which frees the backup object.
      result.pages = sqlite3_backup_pagecount(backup);
      const int finished = sqlite3_backup_finish(backup);
      // An error of the step itself is kept, since finish does not report a busy or locked step.
      if (rc == SQLITE_DONE) rc = finished;
      if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw DatabaseError("La copia de " + source + " falló: " + sqlite3_errstr(rc));
      // The copy stands alone: one file, no log beside it.
      char* message = nullptr;
      // The copied header carries the source's WAL setting, hence the switch.
      if (sqlite3_exec(to.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, &message) !=
          SQLITE_OK) {
        // Taken before the free, which ends the life of `message`.
        const std::string text = message ? message : "";
        sqlite3_free(message);
        throw DatabaseError("La copia no se pudo cerrar: " + text);
      }
      sqlite3_stmt* check = nullptr;
      // If preparing fails, `check` stays null and the copy counts as not verified. A sound
      // database yields the single row "ok", so the first row decides.
      sqlite3_prepare_v2(to.get(), "PRAGMA quick_check", -1, &check, nullptr);
      const bool ok =
          check && sqlite3_step(check) == SQLITE_ROW &&
          std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
      sqlite3_finalize(check);
      if (!ok) throw DatabaseError("La copia de " + source + " no pasó la verificación");
    }
    std::filesystem::rename(partial, out);
  } catch (const std::filesystem::filesystem_error& e) {
    std::remove(partial.c_str());
    throw DatabaseError("No se pudo escribir la copia " + out + ": " + e.code().message());
  } catch (...) {
    std::remove(partial.c_str());
    throw;
  }
  // Measured once the connection is closed and the file has its final name.
  result.bytes = static_cast<int64_t>(std::filesystem::file_size(out));
  return result;
}

}  // namespace quorix

#pragma once
// A copy of a SQLite database taken with SQLite's online backup, consistent even while the
// application server writes to it.

#include <cstdint>
#include <string>

namespace quorix {

struct BackupResult {
  int64_t pages = 0;
  int64_t bytes = 0;
};

// Copies the database at `source` (which must exist) to `out`: the copy is written beside `out`,
// checked, made readable by its owner only and then renamed over `out`, so that `out` is either
// the old file or a complete copy. Throws DatabaseError when the source cannot be read, the copy
// fails its check or cannot be written, and Error when `out` is the source (or one of its
// journals) or a database this process has open.
BackupResult BackupSqlite(const std::string& source, const std::string& out);

}  // namespace quorix

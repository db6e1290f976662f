#pragma once
// What the benchmarks whose peer reads SQLite directly share: the database opened as the
// application server opens its connections, and reading every column of a row.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

namespace quorix::bench {

// `path` opened as the server opens its connections: read-write without SQLite's per-call
// mutex (one thread uses a connection), WAL with synchronous=NORMAL, the same busy timeout.
// Null when it cannot be opened.
inline sqlite3* OpenAsTheServer(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 10000);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
               nullptr);
  return db;
}

// Reads every column of the statement's current row; returns a sum of what it read (numbers
// by value, texts by length), so that nothing read is left out.
inline double ReadColumns(sqlite3_stmt* st, int columns) {
  double sum = 0;
  for (int c = 0; c < columns; ++c) {
    switch (sqlite3_column_type(st, c)) {
      case SQLITE_INTEGER: sum += static_cast<double>(sqlite3_column_int64(st, c)); break;
      case SQLITE_FLOAT: sum += sqlite3_column_double(st, c); break;
      case SQLITE_TEXT:
        benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sum += sqlite3_column_bytes(st, c);
        break;
      default: break;
    }
  }
  return sum;
}

}  // namespace quorix::bench

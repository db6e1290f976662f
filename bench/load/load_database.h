#pragma once
// LoadDatabase: a fresh database for the load, fault and network runs (a SQLite file in a
// temporary folder, or a database of its own on the PostgreSQL of QUORIX_TEST_PG): the schema,
// company 1, the user "LOAD" with rights on it, and kHistoryRows history rows to open.
// Removed again on destruction.

#include <memory>
#include <string>

#include "server/database.h"

namespace quorix::load {

class LoadDatabase {
 public:
  static constexpr int kHistoryRows = 100;
  static constexpr const char* kUser = "LOAD";
  static constexpr const char* kPassword = "load-pass-1";
  // The statement that opens the kHistoryRows rows, with its provider.
  static constexpr const char* kProvider = "DtsPIgHvari";
  static constexpr const char* kOpen =
      "SELECT * FROM IG_HVARI WHERE COD_EMPR = 1 AND COD_VARI = 'LOAD'";

  enum class Engine { SQLite, PostgreSQL };
  // Throws std::runtime_error for PostgreSQL when QUORIX_TEST_PG is not set.
  explicit LoadDatabase(Engine engine);
  ~LoadDatabase();
  LoadDatabase(const LoadDatabase&) = delete;
  LoadDatabase& operator=(const LoadDatabase&) = delete;

  // The target for OpenDatabase and `qz serve --db`.
  const std::string& Target() const { return target_; }
  // A folder of this run (the server's QUORIX_HOME).
  const std::string& Home() const { return home_; }
  std::unique_ptr<Database> Open() const { return OpenDatabase(target_); }
  // SQLite's integrity check, or PostgreSQL's amcheck over every index of the database; "ok"
  // or what is wrong.
  std::string IntegrityCheck() const;
  static bool PostgresAvailable();

 private:
  Engine engine_;
  std::string target_, home_, pgDatabase_;
};

}  // namespace quorix::load

#pragma once
// SDatabase: a connection to a local SQLite database file (the deployment's settings name the
// file; nothing is built in), with the stored properties of the suite's local connections.

#include <string>
#include <vector>

#include "data/params.h"

struct sqlite3;

namespace quorix {

class SDatabase {
 public:
  explicit SDatabase(std::string name = {});
  SDatabase(const SDatabase&) = delete;
  SDatabase& operator=(const SDatabase&) = delete;
  ~SDatabase();

  const std::string& Name() const { return name_; }
  // The database file; changing it disconnects.
  const std::string& DatabaseName() const { return path_; }
  void SetDatabaseName(const std::string& path);
  // Opens the file for reading and writing (creating it when missing unless `ReadOnly`), or
  // closes it. Throws DatabaseError with SQLite's message.
  void SetConnected(bool connected);
  bool Connected() const { return db_ != nullptr; }
  bool ReadOnly = false;

  // Stored properties, with no behaviour of their own.
  std::string SProgramName, SUser, SPassword;
  bool STransac = false;
  int SIsolationLevel = 0;

  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const { return inTransaction_; }

  // Runs one statement that returns no rows, binding its ":name" params; returns the number of
  // rows it changed. Throws DatabaseError (with the statement) on failure or for more than one
  // statement.
  int ExecSQL(const std::string& statement, const TParams& params = {});

  // The connection handle; connects first.
  sqlite3* Handle();

 private:
  std::string name_;
  std::string path_;
  sqlite3* db_ = nullptr;
  bool inTransaction_ = false;
};

}  // namespace quorix

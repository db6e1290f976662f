#pragma once
// EngineError: a statement the database engine refused. Its message is the Spanish text a client
// receives: the kind of failure and, where known, the key, relation or field involved. It never
// quotes the engine, whose own text can hold the values of rows; that text is kept for the
// server's log (Fault().text).

#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/variant.h"

namespace quorix {

class Database;

enum class EngineFailure {
  UniqueKey,    // a row with the same key exists
  Relation,     // a row's parent is missing, or rows depend on the row
  Required,     // a required column without a value
  Check,        // a rule of the table
  Raised,       // a refusal of the server's own triggers: the text is the server's own
  TimeLimit,    // the statement ran longer than allowed: the text is the server's own
  Cancelled,    // the statement was stopped: the text is the server's own
  Syntax,       // the statement does not parse
  UnknownName,  // a table, column or function that does not exist
  Refused,      // a table, column or function the client may not use
  BadValue,     // a value of the wrong type or out of range
  Busy,         // another transaction holds what the statement needs
  Other,
};

// What the engine said about a failure.
struct EngineFault {
  EngineFailure kind = EngineFailure::Other;
  std::string text;        // the engine's own message
  std::string constraint;  // the constraint's name, when the engine gives it
  std::string column;      // the column of a required value, when the engine gives it
};

// A change of one table that failed, and for a record of a delta its row: the values it writes
// and the values it was read with, by column.
struct FailedChange {
  enum class Kind { Insert, Update, Delete };
  Kind kind = Kind::Insert;
  std::string table;
  std::vector<std::pair<std::string, Variant>> newValues;
  std::vector<std::pair<std::string, Variant>> oldValues;
};

class EngineError : public DatabaseError {
 public:
  // The failure with the message of its kind.
  EngineError(EngineFault fault, std::string statement);
  const EngineFault& Fault() const { return fault_; }

  // The failure told for the change that caused it: the key of a duplicate row, the parent a
  // row lacks or the rows that depend on it. SQLite does not name the relation a change breaks:
  // it is found by asking `db` (inside the change's transaction; may be null) for the row's
  // parents and dependents, or else every relation the change may break is named.
  EngineError ForChange(const FailedChange& change, Database* db) const;

 private:
  EngineError(EngineFault fault, const std::string& message, std::string statement);
  EngineFault fault_;
};

}  // namespace quorix

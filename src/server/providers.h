#pragma once
// The providers of the application server: the names client datasets open, each with the main
// table its changes go to and the statement it runs when the client sends none.

#include <string>

namespace quorix {

struct Provider {
  const char* name;
  // The table deltas change; empty means the one table the statement reads.
  const char* mainTable;
  // The statement when the client sends no command text; empty for none.
  const char* defaultSql;
  bool allowsChanges;
};

// The provider of that name (case-insensitive), or nullptr.
const Provider* FindProvider(const std::string& name);

}  // namespace quorix

#pragma once
// DeltaTarget: the table a delta changes and which of its fields feed which of that table's
// columns. The dataset names its main table with the delta; the server makes sure it exists, is
// one clients may write, belongs to the provider and to the statement the rows were read with,
// and takes key values and changes only from fields that are that table's own columns (so a
// joined statement cannot write a joined table's same-named column into the main table; a key
// that is not among them refuses the record).

#include <string>
#include <vector>

#include "data/data_packet.h"

namespace quorix {

class Database;
struct ClientStatement;
struct ColumnDef;
struct Provider;
struct TableDef;

struct DeltaTarget {
  const TableDef* table = nullptr;
  // One per delta field: the column of the table it holds, or nullptr.
  std::vector<const ColumnDef*> columns;

  // The delta field that holds that column of the table, or -1.
  int Field(const std::string& column) const;
};

// Resolves the target of a delta read through `statement` (nullptr when the provider has none).
// Learns where the statement's columns come from on `db` (run read-only under the client rules,
// returning no rows). Throws Error with the reason when the table cannot be written this way.
DeltaTarget ResolveDeltaTarget(Database& db, const Provider& provider,
                               const ClientStatement* statement, const Delta& delta);
// The target of a change that travels with a delta to `mainTable` (a companion): the table it
// names, which must exist and be one clients may write; its fields go by name. Throws Error.
DeltaTarget CompanionTarget(const Delta& companion, const std::string& mainTable);

}  // namespace quorix

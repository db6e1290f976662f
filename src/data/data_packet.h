#pragma once
// What travels between a client dataset and a provider of the application server: field
// definitions, rows, params and the delta of pending changes.

#include <string>
#include <vector>

#include "data/field_type.h"
#include "platform/variant.h"

namespace quorix {

struct FieldDef {
  std::string name;
  FieldType type = FieldType::Unknown;
  int size = 0;           // characters for String, 0 otherwise
  bool required = false;  // NOT NULL on the server
  bool readOnly = false;  // computed by the server, never written back
  friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

// The answer to a dataset open: field definitions, the main table's primary-key fields (by
// name, in key order) and the rows, each holding one value per field.
struct DataPacket {
  std::vector<FieldDef> fields;
  std::vector<std::string> keyFields;
  std::vector<std::vector<Variant>> rows;
};

enum class ParamType : uint8_t { Unknown, Input, Output, InputOutput };

struct ParamValue {
  std::string name;
  FieldType dataType = FieldType::Unknown;
  Variant value;  // Null when not set
  friend bool operator==(const ParamValue&, const ParamValue&) = default;
};

enum class UpdateKind : uint8_t { Modify, Insert, Delete };

// One pending change. For Modify, `oldValues` is the record as it was read and `newValues` holds
// the changed fields only: an Empty variant means "unchanged" and Null means "set to null". For
// Insert only `newValues` is used (every field); for Delete only `oldValues`.
struct DeltaRecord {
  UpdateKind kind = UpdateKind::Modify;
  std::vector<Variant> oldValues;
  std::vector<Variant> newValues;
};

// `mainTable` names the table the changes belong to (the dataset's SMainTable); empty leaves it
// to the provider.
//
// `companions` are changes of other tables that stand or fall with these (the change log's rows
// of the changes they describe): the server writes them in the same transaction, after these,
// and an apply that carries companions is all or nothing — one refused record, or a companion
// that cannot be written, and nothing is kept. A companion names its table in mainTable and
// carries no companions of its own.
struct Delta {
  std::string mainTable;
  std::vector<FieldDef> fields;
  std::vector<std::string> keyFields;
  std::vector<DeltaRecord> records;
  std::vector<Delta> companions;
};

// A record the server refused: its index in Delta::records and the server's message.
struct UpdateError {
  int recordIndex = 0;
  std::string message;
  int errorCode = 0;
};

}  // namespace quorix

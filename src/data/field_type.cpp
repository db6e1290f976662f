#include "data/field_type.h"

namespace quorix {

bool IsNumberType(FieldType type) {
  switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: return true;
    default: return false;
  }
}

const char* FieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::Unknown: return "Unknown";
    case FieldType::String: return "String";
    case FieldType::Memo: return "Memo";
    case FieldType::SmallInt: return "SmallInt";
    case FieldType::Integer: return "Integer";
    case FieldType::LargeInt: return "LargeInt";
    case FieldType::Boolean: return "Boolean";
    case FieldType::Float: return "Float";
    case FieldType::Currency: return "Currency";
    case FieldType::BCD: return "BCD";
    case FieldType::Date: return "Date";
    case FieldType::Time: return "Time";
    case FieldType::DateTime: return "DateTime";
    case FieldType::Blob: return "Blob";
  }
  return "Unknown";
}

FieldType FieldTypeFromName(const std::string& name) {
  // Relies on the enum running without gaps from 0 to Blob as its last value; a type added after
  // Blob would not be found. Letter case must match.
  for (int t = 0; t <= static_cast<int>(FieldType::Blob); ++t)
    if (name == FieldTypeName(static_cast<FieldType>(t))) return static_cast<FieldType>(t);
  return FieldType::Unknown;
}

}  // namespace quorix

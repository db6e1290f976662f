#include "data/field_type.h"

namespace quorix {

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
  for (int t = 0; t <= static_cast<int>(FieldType::Blob); ++t)
    if (name == FieldTypeName(static_cast<FieldType>(t))) return static_cast<FieldType>(t);
  return FieldType::Unknown;
}

bool IsIntegerType(FieldType type) {
  return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::LargeInt;
}

bool IsNumberType(FieldType type) {
  return IsIntegerType(type) || type == FieldType::Float || type == FieldType::Currency ||
         type == FieldType::BCD;
}

}  // namespace quorix

#pragma once
// The data types of dataset fields and params.

#include <cstdint>
#include <string>

namespace quorix {

enum class FieldType : uint8_t {
  Unknown,
  String,    // text of at most Size characters
  Memo,      // long text
  SmallInt,  // 16-bit
  Integer,   // 32-bit
  LargeInt,  // 64-bit
  Boolean,
  Float,     // double
  Currency,  // double shown as money
  BCD,       // exact decimal carried as a double
  Date,
  Time,
  DateTime,
  Blob,
};

const char* FieldTypeName(FieldType type);
// Whether a field of the type holds a number: the integer types, Float, Currency and BCD.
bool IsNumberType(FieldType type);
// The type named by FieldTypeName's text; Unknown for any other text.
FieldType FieldTypeFromName(const std::string& name);

}  // namespace quorix

#pragma once
// TParam / TParams: the ":name" parameters of a dataset's statement, with their data types and
// values, and the parser that finds the markers in a statement.

#include <memory>
#include <string>
#include <vector>

#include "data/data_packet.h"
#include "platform/variant.h"

namespace quorix {

class TParam {
 public:
  explicit TParam(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  FieldType DataType() const { return dataType_; }
  void SetDataType(FieldType type) { dataType_ = type; }
  ParamType GetParamType() const { return paramType_; }
  void SetParamType(ParamType type) { paramType_ = type; }

  // The value; Null until set. Setting a value of a known type while DataType is Unknown takes
  // the value's type.
  const Variant& Value() const { return value_; }
  void SetValue(const Variant& value);
  bool IsNull() const { return value_.IsEmptyOrNull(); }
  void Clear() { value_ = Variant::Null(); }

  // Typed setters also set DataType; typed getters convert (Null gives 0, "" or day 0) and throw
  // VariantError when the value does not convert.
  void SetAsString(const std::string& v);
  void SetAsInteger(int32_t v);
  void SetAsSmallInt(int16_t v);
  void SetAsLargeInt(int64_t v);
  void SetAsFloat(double v);
  void SetAsCurrency(double v);
  void SetAsBoolean(bool v);
  void SetAsDate(TDateTime v);
  void SetAsDateTime(TDateTime v);
  void SetAsBlob(const Blob& v);
  std::string AsString() const;
  int32_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;

  ParamValue ToParamValue() const { return {name_, dataType_, value_}; }

 private:
  std::string name_;
  FieldType dataType_ = FieldType::Unknown;
  ParamType paramType_ = ParamType::Input;
  Variant value_ = Variant::Null();
};

class TParams {
 public:
  TParams() = default;
  TParams(const TParams& other);
  TParams& operator=(const TParams& other);

  int Count() const { return static_cast<int>(items_.size()); }
  TParam& operator[](int index);
  const TParam& operator[](int index) const;

  // Case-insensitive lookup; FindParam gives nullptr, ParamByName throws
  // DatabaseError("Parámetro 'X' no encontrado").
  TParam* FindParam(const std::string& name);
  const TParam* FindParam(const std::string& name) const;
  TParam& ParamByName(const std::string& name);
  const TParam& ParamByName(const std::string& name) const;

  TParam& CreateParam(FieldType type, const std::string& name, ParamType paramType);
  void Clear() { items_.clear(); }

  // Rebuilds the list from the markers of `statement`; a param that was already here under the
  // same name keeps its data type and value. An empty statement clears the list.
  void RebuildFrom(const std::string& statement);

  // The names of the ":name" markers of a statement, each once, in order of first appearance.
  // A marker is a colon followed by letters, digits or underscores (or a double-quoted name);
  // colons inside quoted literals and a doubled colon ("::") are no markers.
  static std::vector<std::string> ParseSQL(const std::string& statement);

  std::vector<ParamValue> ToParamValues() const;

 private:
  std::vector<std::unique_ptr<TParam>> items_;
};

}  // namespace quorix

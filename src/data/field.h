#pragma once
// TField: one column of a dataset as code sees it: its definition (name, type, size, label,
// flags), and the value of that column in the dataset's active record.

#include <functional>
#include <string>

#include "data/field_type.h"
#include "platform/variant.h"

namespace quorix {

class TDataSet;

enum class FieldKind : uint8_t {
  Data,        // a column of the rows
  Calculated,  // computed by the dataset's OnCalcFields
  Lookup,      // looked up in another dataset through key fields
};

class TField {
 public:
  TField(std::string fieldName, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  const std::string& FieldName() const { return fieldName_; }
  FieldType DataType() const { return dataType_; }
  int Size() const { return size_; }
  FieldKind Kind() const { return kind_; }
  bool IsDataField() const { return kind_ == FieldKind::Data; }
  // Position among the dataset's fields, 0-based; -1 while the field belongs to no dataset.
  int Index() const { return index_; }
  TDataSet* DataSet() const { return dataSet_; }

  // The label shown to users; the field name until one is set. DisplayName is the label.
  const std::string& DisplayLabel() const {
    return displayLabel_.empty() ? fieldName_ : displayLabel_;
  }
  void SetDisplayLabel(std::string label) { displayLabel_ = std::move(label); }
  const std::string& DisplayName() const { return DisplayLabel(); }

  bool Visible = true;
  bool ReadOnly = false;
  bool Required = false;
  int Tag = 0;
  bool Currency = false;
  // Number mask ("#,##0.00", FormatFloat) or date mask ("dd/mm/yyyy hh:nn", FormatDateTime)
  // used by DisplayText; empty = the plain text of the value.
  std::string DisplayFormat;

  // Lookup fields: the value is LookupResultField of the LookupDataSet record whose
  // LookupKeyFields equal this dataset's KeyFields (lists separated by ';').
  TDataSet* LookupDataSet = nullptr;
  std::string KeyFields;
  std::string LookupKeyFields;
  std::string LookupResultField;

  // Called after the value was changed by a setter.
  std::function<void(TField&)> OnChange;

  // The value in the dataset's active record; Null when it is empty or there is no record.
  Variant Value() const;
  // Sets the value, converted to the field's type (Null and Empty clear it). Throws
  // DatabaseError when the dataset is not in edit or insert state ("El conjunto de datos no está
  // en edición ni en inserción"), when the field is read-only ("El campo 'X' no se puede
  // modificar"), and VariantError or ConvertError, concerning this field ("Campo 'X'"), when the
  // value does not convert.
  void SetValue(const Variant& value);
  void Clear() { SetValue(Variant::Null()); }
  // The value as it was read, before the pending change of the active record.
  Variant OldValue() const;
  bool IsNull() const { return Value().IsEmptyOrNull(); }

  // Conversions of the value; a Null value gives "", 0, false or day 0.
  std::string AsString() const;
  int32_t AsInteger() const;
  int64_t AsLargeInt() const;
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  void SetAsString(const std::string& v) { SetValue(v); }
  void SetAsInteger(int32_t v) { SetValue(v); }
  void SetAsLargeInt(int64_t v) { SetValue(static_cast<long long>(v)); }
  void SetAsFloat(double v) { SetValue(v); }
  void SetAsBoolean(bool v) { SetValue(v); }
  void SetAsDateTime(TDateTime v) { SetValue(v); }

  // The text for display: DisplayFormat applied to numbers and dates, else AsString.
  std::string DisplayText() const { return DisplayTextOf(Value()); }
  // AsString and DisplayText of a value of this field that is not the active record's (a row
  // a grid paints).
  std::string TextOf(const Variant& value) const;
  std::string DisplayTextOf(const Variant& value) const;

  // The width of the field's column in characters: the one set, else a width for its type
  // (the size of a text field).
  int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : DefaultDisplayWidth(); }
  void SetDisplayWidth(int width) { displayWidth_ = width; }

  // The value converted to what a field of `type` holds (Null stays Null); throws VariantError.
  static Variant Coerce(const Variant& value, FieldType type);

 private:
  friend class TDataSet;
  std::string fieldName_;
  FieldType dataType_;
  int size_;
  FieldKind kind_;
  int DefaultDisplayWidth() const;
  std::string displayLabel_;
  int displayWidth_ = 0;
  TDataSet* dataSet_ = nullptr;
  int index_ = -1;
  int slot_ = -1;  // column of the record (data fields) or calculated slot (others)
};

}  // namespace quorix

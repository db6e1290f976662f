#include "data/field.h"

#include <cstdio>

#include "data/dataset.h"
#include "platform/error.h"
#include "platform/format_date.h"
#include "platform/format_float.h"

namespace quorix {

TField::TField(std::string fieldName, FieldType type, int size, FieldKind kind)
    : fieldName_(std::move(fieldName)), dataType_(type), size_(size), kind_(kind) {
  Currency = type == FieldType::Currency;
}

Variant TField::Value() const {
  if (!dataSet_ || slot_ < 0) return Variant::Null();
  const auto* rec = dataSet_->ActiveRecord();
  if (!rec) return Variant::Null();
  // slot_ counts within one of two arrays: slot 2 is values[2] for a data field but calc[2] for a
  // calculated or lookup field.
  const auto& values = IsDataField() ? rec->values : rec->calc;
  // A slot beyond the end of the record's array reads as Null instead of going out of bounds.
  if (static_cast<size_t>(slot_) >= values.size()) return Variant::Null();
  const Variant& v = values[static_cast<size_t>(slot_)];
  // Empty becomes Null here, which is why the typed getters can test IsNull() alone.
  return v.IsEmpty() ? Variant::Null() : v;
}

void TField::SetValue(const Variant& value) {
  if (!dataSet_)
    throw DatabaseError("El campo '" + fieldName_ + "' no pertenece a un conjunto de datos");
  try {
    dataSet_->FieldSetValue(*this, value);
  } catch (ConvertError& e) {
    e.SetConcerns("Campo '" + DisplayName() + "'");
    throw;
  } catch (VariantError& e) {
    e.SetConcerns("Campo '" + DisplayName() + "'");
    throw;
  }
}

Variant TField::OldValue() const {
  if (!dataSet_) return Variant::Null();
  return dataSet_->FieldOldValue(*this);
}

Variant TField::Coerce(const Variant& value, FieldType type) {
  // Null skips the conversions, so a field of any type can be cleared.
  if (value.IsEmptyOrNull()) return Variant::Null();
  switch (type) {
    case FieldType::String:
    case FieldType::Memo: return value.Type() == VarType::Text ? value : Variant(value.AsString());
    case FieldType::SmallInt: return value.AsSmallInt();
    case FieldType::Integer: return value.AsInteger();
    case FieldType::LargeInt: return static_cast<long long>(value.AsInt64());
    case FieldType::Boolean: return value.AsBoolean();
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: return value.AsDouble();
    // The other half of the value is dropped: 14:30 on some day becomes that day alone in a Date
    // field, and 14:30 alone in a Time field.
    case FieldType::Date: return TDateTime(value.AsDateTime().DatePart());
    case FieldType::Time: return TDateTime(value.AsDateTime().TimePart());
    case FieldType::DateTime: return value.AsDateTime();
    case FieldType::Blob: return value.ConvertTo(VarType::Blob);
    case FieldType::Unknown: return value;
  }
  return value;
}

std::string TField::AsString() const { return TextOf(Value()); }

std::string TField::TextOf(const Variant& v) const {
  if (v.IsEmptyOrNull()) return {};
  // The field's type decides the layout, not the variant's, so a value with date and time shows
  // only its day in a Date field.
  switch (dataType_) {
    case FieldType::Date: return FormatIso(TDateTime(v.AsDateTime().DatePart()));
    case FieldType::Time: {
      const TimeParts t = DecodeTime(v.AsDateTime());
      char buf[32];
      // Milliseconds appear only when they are not zero: 09:05:00, but 09:05:00.250.
      if (t.millisecond)
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", t.hour, t.minute, t.second,
                      t.millisecond);
      else
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
      return buf;
    }
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: return FloatToStr(v.AsDouble(), 15);
    default: return v.AsString();
  }
}

int32_t TField::AsInteger() const {
  const Variant v = Value();
  return v.IsNull() ? 0 : v.AsInteger();
}

int64_t TField::AsLargeInt() const {
  const Variant v = Value();
  return v.IsNull() ? 0 : v.AsInt64();
}

double TField::AsFloat() const {
  const Variant v = Value();
  return v.IsNull() ? 0 : v.AsDouble();
}

bool TField::AsBoolean() const {
  const Variant v = Value();
  return v.IsNull() ? false : v.AsBoolean();
}

TDateTime TField::AsDateTime() const {
  const Variant v = Value();
  return v.IsNull() ? TDateTime(0) : v.AsDateTime();
}

std::string TField::DisplayTextOf(const Variant& v) const {
  if (v.IsEmptyOrNull() || DisplayFormat.empty()) return TextOf(v);
  switch (dataType_) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: return FormatFloat(DisplayFormat, v.AsExtended());
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: return FormatDateTime(DisplayFormat, v.AsDateTime());
    // Types other than numbers and dates ignore the mask even when one is set.
    default: return TextOf(v);
  }
}

// The integer widths fit the longest value with its sign: 6 for -32768, 11 for -2147483648. The 8
// of Time fits 09:05:00 without milliseconds.
int TField::DefaultDisplayWidth() const {
  switch (dataType_) {
    case FieldType::String: return size_ > 0 ? size_ : 20;
    case FieldType::SmallInt: return 6;
    case FieldType::Integer: return 11;
    case FieldType::LargeInt: return 20;
    case FieldType::Boolean: return 5;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: return 15;
    case FieldType::Date: return 10;
    case FieldType::Time: return 8;
    case FieldType::DateTime: return 19;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::Unknown: return 10;
  }
  return 10;
}

}  // namespace quorix

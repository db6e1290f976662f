#pragma once
// Variant: the dynamically typed value that crosses every interface of the system (fields,
// params, server method arguments), with the platform's conversion rules.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/date_time.h"

namespace quorix {

enum class VarType : uint8_t {
  Empty,
  Null,
  Boolean,
  SmallInt,  // 16-bit
  Integer,   // 32-bit
  Int64,
  Double,
  Extended,  // long double, the 80-bit extended type
  Text,
  DateTime,
  Blob,
  Array,
};

struct Blob {
  std::vector<uint8_t> bytes;
  friend bool operator==(const Blob&, const Blob&) = default;
};

class Variant;

// A one-dimensional variant array with bounds (VarArrayCreate([low, high])).
class VariantArray {
 public:
  VariantArray() = default;
  // Elements low..high, all empty; high = low - 1 gives an empty array.
  VariantArray(int low, int high);
  VariantArray(int low, std::vector<Variant> items);

  int LowBound() const { return low_; }
  int HighBound() const;
  int Count() const;
  // Throws VariantError when the index is outside the bounds.
  Variant& operator[](int index);
  const Variant& operator[](int index) const;
  // Grows or shrinks the array to the new upper bound (VarArrayRedim).
  void Redim(int high);
  std::vector<Variant>& Items() { return *items_; }
  const std::vector<Variant>& Items() const { return *items_; }

  friend bool operator==(const VariantArray& a, const VariantArray& b);

 private:
  int low_ = 0;
  // Held behind a pointer because Variant is incomplete here; copied deeply.
  std::shared_ptr<std::vector<Variant>> items_ = std::make_shared<std::vector<Variant>>();
  void Detach();
};

class Variant {
 public:
  Variant() = default;  // empty
  static Variant Null();
  Variant(bool v) : value_(v) {}
  Variant(int16_t v) : value_(v) {}
  Variant(int v) : value_(static_cast<int32_t>(v)) {}
  Variant(long v) : value_(static_cast<int64_t>(v)) {}
  Variant(long long v) : value_(static_cast<int64_t>(v)) {}
  Variant(unsigned v) : value_(static_cast<int64_t>(v)) {}
  Variant(double v) : value_(v) {}
  Variant(long double v) : value_(v) {}
  Variant(std::string v) : value_(std::move(v)) {}
  Variant(const char* v) : value_(std::string(v)) {}
  Variant(TDateTime v) : value_(v) {}
  Variant(Blob v) : value_(std::move(v)) {}
  Variant(VariantArray v) : value_(std::move(v)) {}

  VarType Type() const { return static_cast<VarType>(value_.index()); }
  bool IsEmpty() const { return Type() == VarType::Empty; }
  bool IsNull() const { return Type() == VarType::Null; }
  bool IsEmptyOrNull() const { return IsEmpty() || IsNull(); }
  bool IsArray() const { return Type() == VarType::Array; }
  bool IsNumeric() const;  // an integer or floating type

  // Conversions with the platform's rules. Empty converts to 0, false, "" or day 0; Null and
  // arrays raise VariantError; text that is not a number or date raises VariantError; a value
  // outside the target's range raises VariantError ("overflow").
  bool AsBoolean() const;
  int16_t AsSmallInt() const;
  int32_t AsInteger() const;
  int64_t AsInt64() const;
  double AsDouble() const;
  long double AsExtended() const;
  std::string AsString() const;
  TDateTime AsDateTime() const;
  // The text the variant holds, or nullptr when it holds something else (no copy).
  const std::string* IfText() const noexcept { return std::get_if<std::string>(&value_); }
  // Throws VariantError unless the variant holds that kind of value.
  const Blob& AsBlob() const;
  const VariantArray& AsArray() const;
  VariantArray& AsArray();

  // A copy converted to the type (VarAsType); Empty and Null convert to themselves only.
  Variant ConvertTo(VarType type) const;

  static const char* TypeName(VarType type);

  // Same type and same value (arrays element by element).
  friend bool operator==(const Variant& a, const Variant& b) { return a.value_ == b.value_; }

 private:
  struct NullTag {
    friend bool operator==(NullTag, NullTag) { return true; }
  };
  explicit Variant(NullTag t) : value_(t) {}
  [[noreturn]] void CastError(VarType to) const;

  std::variant<std::monostate, NullTag, bool, int16_t, int32_t, int64_t, double, long double,
               std::string, TDateTime, Blob, VariantArray>
      value_;
};

// A zero-based variant array of the values (VarArrayOf).
Variant VarArrayOf(std::initializer_list<Variant> items);
Variant VarArrayOf(std::vector<Variant> items);
// Text of a variant, with Null and Empty giving "" (VarToStr).
std::string VarToStr(const Variant& v);

// The platform's number texts: shortest round-trip text with at most `digits` significant digits
// ("1.5", "1200", "0.00001", "1E20", "1E-6"): fixed notation while the integer digits fit the
// precision and the value is at least 0.00001, else scientific; 15 digits for doubles, 18 for
// extended.
std::string FloatToStr(long double value, int digits = 15);
// Throw ConvertError ("'x' is not a valid integer value" / "... floating point value").
int64_t StrToInt64(const std::string& text);
int32_t StrToInt(const std::string& text);
long double StrToFloat(const std::string& text);
bool TryStrToFloat(const std::string& text, long double& out);
bool TryStrToInt64(const std::string& text, int64_t& out);

}  // namespace quorix

#pragma once
// Variant: the dynamically typed value that crosses every interface of the system (fields,
// params, server method arguments), with the platform's conversion rules.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// Sixteen bytes: the value and its type tag side by side. Numbers (80-bit extended ones too),
// dates and texts of up to 14 bytes are held in place; longer texts, blobs and arrays live on the
// heap, one block each. A row of a dataset is an array of these, so their size is what a row
// costs.
class Variant {
 public:
  Variant() noexcept : Variant(VarType::Empty) {}
  static Variant Null();
  Variant(bool v) noexcept : Variant(VarType::Boolean) { Put(v); }
  Variant(int16_t v) noexcept : Variant(VarType::SmallInt) { Put(v); }
  Variant(int v) noexcept : Variant(VarType::Integer) { Put(static_cast<int32_t>(v)); }
  Variant(long v) noexcept : Variant(VarType::Int64) { Put(static_cast<int64_t>(v)); }
  Variant(long long v) noexcept : Variant(VarType::Int64) { Put(static_cast<int64_t>(v)); }
  Variant(unsigned v) noexcept : Variant(VarType::Int64) { Put(static_cast<int64_t>(v)); }
  Variant(double v) noexcept : Variant(VarType::Double) { Put(v); }
  Variant(long double v);
  Variant(const std::string& v) : Variant(VarType::Text) { SetText(v.data(), v.size()); }
  explicit Variant(std::string_view v) : Variant(VarType::Text) { SetText(v.data(), v.size()); }
  Variant(const char* v) : Variant(VarType::Text) { SetText(v, std::char_traits<char>::length(v)); }
  Variant(TDateTime v) noexcept : Variant(VarType::DateTime) { Put(v.Value()); }
  Variant(Blob v);
  Variant(VariantArray v);

  Variant(const Variant& other) : aux_(other.aux_), type_(other.type_) {
    if (other.OwnsHeap()) {
      type_ = VarType::Empty;
      CopyHeap(other);
    } else {
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    }
  }
  Variant(Variant&& other) noexcept : aux_(other.aux_), type_(other.type_) {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.type_ = VarType::Empty;
  }
  Variant& operator=(const Variant& other) {
    if (this != &other) *this = Variant(other);
    return *this;
  }
  Variant& operator=(Variant&& other) noexcept {
    if (this != &other) {
      Release();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      aux_ = other.aux_;
      type_ = other.type_;
      other.type_ = VarType::Empty;
    }
    return *this;
  }
  ~Variant() { Release(); }

  VarType Type() const { return type_; }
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
  // The text the variant holds, or nothing when it holds something else. No copy: the view is
  // good while the variant lives unchanged where it is.
  std::optional<std::string_view> IfText() const noexcept {
    if (type_ != VarType::Text) return std::nullopt;
    return TextView();
  }
  // Throws VariantError unless the variant holds that kind of value.
  const Blob& AsBlob() const;
  std::string_view AsText() const;
  const VariantArray& AsArray() const;
  VariantArray& AsArray();

  // A copy converted to the type (VarAsType); Empty and Null convert to themselves only.
  Variant ConvertTo(VarType type) const;

  static const char* TypeName(VarType type);

  // Same type and same value (arrays element by element).
  friend bool operator==(const Variant& a, const Variant& b);

 private:
  static constexpr size_t kInline = 14;
  static constexpr uint8_t kHeapText = 0xFF;  // aux_ of a text held on the heap
  // The bytes of an extended value: the 80-bit format fills ten, other formats their size.
  static constexpr size_t kExtendedBytes =
      std::numeric_limits<long double>::digits == 64 ? 10 : sizeof(long double);
  static constexpr bool kExtendedInPlace = kExtendedBytes <= kInline;
  // A text too long to hold in place: its length, then its bytes.
  struct HeapText {
    size_t size;
    const char* Data() const { return reinterpret_cast<const char*>(this + 1); }
  };

  explicit Variant(VarType type) noexcept : bytes_{}, type_(type) {}
  [[noreturn]] void CastError(VarType to) const;
  template <typename T>
  T Get() const noexcept {
    T v;
    std::memcpy(&v, bytes_, sizeof v);
    return v;
  }
  template <typename T>
  void Put(T v) noexcept {
    std::memcpy(bytes_, &v, sizeof v);
  }
  void SetText(const char* data, size_t size);
  std::string_view TextView() const noexcept {
    if (aux_ != kHeapText) return {reinterpret_cast<const char*>(bytes_), aux_};
    const HeapText* t = Get<const HeapText*>();
    return {t->Data(), t->size};
  }
  long double Extended() const noexcept;
  bool OwnsHeap() const noexcept {
    switch (type_) {
      case VarType::Text: return aux_ == kHeapText;
      case VarType::Extended: return !kExtendedInPlace;
      case VarType::Blob:
      case VarType::Array: return true;
      default: return false;
    }
  }
  // Copies a value held on the heap into this empty variant.
  void CopyHeap(const Variant& other);
  void Release() noexcept {
    if (OwnsHeap()) ReleaseHeap();
  }
  void ReleaseHeap() noexcept;

  // The value: scalars and in-place texts and extended values directly, else a pointer to the
  // heap block.
  alignas(8) unsigned char bytes_[kInline];
  uint8_t aux_ = 0;  // the length of a text held in place, or kHeapText
  VarType type_;
};
static_assert(sizeof(Variant) == 16);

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
// Throw ConvertError ("'x' no es un valor entero válido" / "... numérico válido").
int64_t StrToInt64(const std::string& text);
int32_t StrToInt(const std::string& text);
long double StrToFloat(const std::string& text);
bool TryStrToFloat(const std::string& text, long double& out);
bool TryStrToInt64(const std::string& text, int64_t& out);

}  // namespace quorix

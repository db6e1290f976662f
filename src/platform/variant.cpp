/*
 * Implements a value that carries its own type tag, the copy-on-write array it may hold, and the
 * conversion of numbers to and from text. type_ decides how the storage is read: short text sits
 * inside the object, while longer text, blobs and arrays sit in heap blocks that CopyHeap
 * duplicates and ReleaseHeap frees. The conversion methods switch on the type and either convert
 * or throw VariantError. Narrow ones build on wider ones, AsInteger on AsInt64 and AsDouble on
 * AsExtended, and text is parsed by the TryStrTo functions. ConvertTo picks among them by target
 * type.
 */
#include "platform/variant.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/c_locale.h"
#include "platform/error.h"

namespace quorix {

// ---- VariantArray -------------------------------------------------------------------------

VariantArray::VariantArray(int low, int high)
    : low_(low), items_(std::make_shared<std::vector<Variant>>(high >= low ? high - low + 1 : 0)) {}

VariantArray::VariantArray(int low, std::vector<Variant> items)
    : low_(low), items_(std::make_shared<std::vector<Variant>>(std::move(items))) {}

// An empty array gives low_ - 1, so the bounds checks below then refuse every index.
int VariantArray::HighBound() const { return low_ + Count() - 1; }
int VariantArray::Count() const { return static_cast<int>(items_->size()); }

// Copy on write: while another array shares the vector, this one gets its own copy first. Each
// method that can change the items has to call it before touching them, or the change would show
// in the other arrays.
void VariantArray::Detach() {
  if (items_.use_count() > 1) items_ = std::make_shared<std::vector<Variant>>(*items_);
}

// The non-const form detaches even when the caller only reads, because it hands out a reference
// that can be written through. The const form leaves the vector shared.
Variant& VariantArray::operator[](int index) {
  if (index < low_ || index > HighBound())
    throw VariantError("Índice fuera de los límites del arreglo");
  Detach();
  return (*items_)[static_cast<size_t>(index - low_)];
}

const Variant& VariantArray::operator[](int index) const {
  if (index < low_ || index > HighBound())
    throw VariantError("Índice fuera de los límites del arreglo");
  return (*items_)[static_cast<size_t>(index - low_)];
}

// Moves the upper bound only: items that still fit keep their values and new ones start Empty.
// With low_ 1, Redim(3) leaves three items, and a `high` below low_ leaves none. References to
// items do not survive a reallocation.
void VariantArray::Redim(int high) {
  Detach();
  items_->resize(high >= low_ ? static_cast<size_t>(high - low_ + 1) : 0);
}

// The lower bound counts too: equal items starting at 0 and at 1 make different arrays.
bool operator==(const VariantArray& a, const VariantArray& b) {
  return a.low_ == b.low_ && *a.items_ == *b.items_;
}

// ---- number texts -------------------------------------------------------------------------

std::string FloatToStr(long double value, int digits) {
  // NaN and the infinities leave early because their printed form has no exponent for the code
  // below to find. The zero test also turns -0.0 into "0".
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";
  // Shortest mantissa with at most `digits` significant digits that reads back to the value.
  const CNumericScope c_numeric;
  char buf[64];
  int p = 1;
  for (; p <= digits; ++p) {
    // `p` counts significant digits, one before the point and p - 1 after it. 1.5 reads back at p
    // = 2. A double 0.1 widened to a longer long double matches no short text, so the loop runs to
    // the last precision, which is accepted without a match, and the zeros are stripped
    // afterwards.
    std::snprintf(buf, sizeof buf, "%.*Le", p - 1, value);
    if (p == digits || std::strtold(buf, nullptr) == value) break;
  }
  std::string s = buf;
  const size_t e = s.find('e');
  const int exponent = std::atoi(s.c_str() + e + 1);
  // Fixed notation while the integer digits fit the precision and the value is at least
  // 0.00001 ("1200", "0.00001"); scientific otherwise ("1E20", "1.5E-6").
  if (exponent >= -5 && exponent < digits) {
    // The digits after the point are the mantissa's p - 1 less the exponent. 1200 gives "1.2e+03",
    // so p is 2, the exponent 3 and the count max(0, -2) = 0, which prints "1200".
    std::snprintf(buf, sizeof buf, "%.*Lf", std::max(0, p - 1 - exponent), value);
    std::string fixed = buf;
    // Zeros are dropped only behind a point; without this test "1200" would shrink to "12".
    if (fixed.find('.') != std::string::npos) {
      while (fixed.back() == '0') fixed.pop_back();
      if (fixed.back() == '.') fixed.pop_back();
    }
    return fixed;
  }
  std::string mantissa = s.substr(0, e);
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  // std::to_string writes the exponent without plus sign or padding, so "1e+20" ends as "1E20".
  return mantissa + "E" + std::to_string(exponent);
}

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

// Returns false without touching `out` when the text is blank, malformed or out of range.
bool TryStrToInt64(const std::string& text, int64_t& out) {
  const std::string s = Trimmed(text);
  if (s.empty()) return false;
  const char* begin = s.c_str();
  if (s.size() > 1 && s[0] == '$') {  // hexadecimal, as the platform reads "$FF"
    // Checked beforehand because strtoull would itself accept a sign, blanks or a "0x" after the
    // dollar sign.
    if (s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(begin + 1, &end, 16);
    if (errno != 0 || *end != '\0' || end == begin + 1) return false;
    // All 64 bits are taken as they are, so "$FFFFFFFFFFFFFFFF" gives -1.
    out = static_cast<int64_t>(v);
    return true;
  }
  // Turns away what strtoll would skip on its own, such as a leading form feed, which Trimmed
  // leaves in place. A lone "$" also ends here.
  if (!(s[0] == '-' || s[0] == '+' || (s[0] >= '0' && s[0] <= '9'))) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(begin, &end, 10);
  // errno reports a number too large for 64 bits, and `end` short of the terminator reports
  // trailing characters, as in "12x".
  if (errno != 0 || *end != '\0' || end == begin) return false;
  out = v;
  return true;
}

int64_t StrToInt64(const std::string& text) {
  int64_t v = 0;
  if (!TryStrToInt64(text, v)) throw ConvertError("'" + text + "' no es un valor entero válido");
  return v;
}

int32_t StrToInt(const std::string& text) {
  const int64_t v = StrToInt64(text);
  // The range is tested on the 64-bit value, so "$FFFFFFFF" is 4294967295 here and is refused, not
  // read as -1.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw ConvertError("'" + text + "' no es un valor entero válido");
  return static_cast<int32_t>(v);
}

bool TryStrToFloat(const std::string& text, long double& out) {
  const std::string s = Trimmed(text);
  if (s.empty()) return false;
  // Only plain decimal notation: digits, one point, an optional exponent; no "inf", "nan", hex.
  size_t i = 0, digits = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  // Digits on either side of the point are enough: "1." and ".5" pass, "." does not.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  if (i != s.size()) return false;
  errno = 0;
  // Parses with the C locale passed explicitly, so the point stays the decimal sign whatever
  // locale the process has set.
  const long double v = ::strtold_l(s.c_str(), nullptr, CLocale());
  // ERANGE is also reported for values too close to zero; those are kept, and only overflow to
  // infinity is refused.
  if (errno == ERANGE && std::isinf(v)) return false;
  out = v;
  return true;
}

long double StrToFloat(const std::string& text) {
  long double v = 0;
  if (!TryStrToFloat(text, v)) throw ConvertError("'" + text + "' no es un valor numérico válido");
  return v;
}

// ---- Variant ------------------------------------------------------------------------------

Variant::Variant(long double v) : Variant(VarType::Extended) {
  if constexpr (kExtendedInPlace)
    std::memcpy(bytes_, &v, kExtendedBytes);
  else
    Put(new long double(v));
}

Variant::Variant(Blob v) : Variant(VarType::Blob) { Put(new Blob(std::move(v))); }

Variant::Variant(VariantArray v) : Variant(VarType::Array) { Put(new VariantArray(std::move(v))); }

// Text of up to kInline bytes is stored in the object with its length in aux_. Longer text goes
// into one heap block, the HeapText header followed directly by the bytes, and aux_ is set to
// kHeapText. There is no terminating zero, and setting type_ is left to the caller.
void Variant::SetText(const char* data, size_t size) {
  if (size <= kInline) {
    std::memcpy(bytes_, data, size);
    aux_ = static_cast<uint8_t>(size);
    return;
  }
  auto* t = static_cast<HeapText*>(::operator new(sizeof(HeapText) + size));
  t->size = size;
  std::memcpy(t + 1, data, size);
  Put(t);
  aux_ = kHeapText;
}

long double Variant::Extended() const noexcept {
  if constexpr (kExtendedInPlace) {
    long double v = 0;
    std::memcpy(&v, bytes_, kExtendedBytes);
    return v;
  } else {
    return *Get<const long double*>();
  }
}

// Gives this value its own copy of what `other` holds on the heap. It does not free anything this
// value held before, so that must already be released. For an array only the VariantArray object
// is new; its items are separated later by Detach.
void Variant::CopyHeap(const Variant& other) {
  switch (other.type_) {
    case VarType::Text: {
      const std::string_view text = other.TextView();
      SetText(text.data(), text.size());
      break;
    }
    case VarType::Extended: Put(new long double(other.Extended())); break;
    case VarType::Blob: Put(new Blob(*other.Get<const Blob*>())); break;
    case VarType::Array: Put(new VariantArray(*other.Get<const VariantArray*>())); break;
    default: break;
  }
  // Set last, so that an allocation that throws leaves the old tag and no claim to a block that
  // was never made.
  type_ = other.type_;
}

// Call it only when the value really owns a heap block: for text or an Extended kept in the
// object, the value's own bytes would be passed to delete as a pointer.
void Variant::ReleaseHeap() noexcept {
  switch (type_) {
    case VarType::Text: ::operator delete(Get<HeapText*>()); break;
    case VarType::Extended: delete Get<long double*>(); break;
    case VarType::Blob: delete Get<Blob*>(); break;
    case VarType::Array: delete Get<VariantArray*>(); break;
    default: break;
  }
  // As Empty the value owns nothing, so a second release does nothing.
  type_ = VarType::Empty;
}

// Compares without converting: an Integer 1 differs from an Int64 1, and a Double from a DateTime
// with the same number. Two Nulls are equal, and a NaN is not equal even to itself.
bool operator==(const Variant& a, const Variant& b) {
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case VarType::Empty:
    case VarType::Null: return true;
    case VarType::Boolean: return a.Get<bool>() == b.Get<bool>();
    case VarType::SmallInt: return a.Get<int16_t>() == b.Get<int16_t>();
    case VarType::Integer: return a.Get<int32_t>() == b.Get<int32_t>();
    case VarType::Int64: return a.Get<int64_t>() == b.Get<int64_t>();
    case VarType::Double:
    case VarType::DateTime: return a.Get<double>() == b.Get<double>();
    case VarType::Extended: return a.Extended() == b.Extended();
    case VarType::Text: return a.TextView() == b.TextView();
    case VarType::Blob: return *a.Get<const Blob*>() == *b.Get<const Blob*>();
    case VarType::Array: return *a.Get<const VariantArray*>() == *b.Get<const VariantArray*>();
  }
  return false;
}

Variant Variant::Null() { return Variant(VarType::Null); }

const char* Variant::TypeName(VarType type) {
  switch (type) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Boolean: return "Boolean";
    case VarType::SmallInt: return "SmallInt";
    case VarType::Integer: return "Integer";
    case VarType::Int64: return "Int64";
    case VarType::Double: return "Double";
    case VarType::Extended: return "Extended";
    case VarType::Text: return "String";
    case VarType::DateTime: return "Date";
    case VarType::Blob: return "Blob";
    case VarType::Array: return "Array";
  }
  return "Unknown";
}

namespace {
// What a person calls a value of the type, in the conversion error.
const char* KindOfValue(VarType type) {
  switch (type) {
    case VarType::Empty:
    case VarType::Null: return "vacío";
    case VarType::Boolean: return "lógico";
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64: return "entero";
    case VarType::Double:
    case VarType::Extended: return "numérico";
    case VarType::Text: return "de texto";
    case VarType::DateTime: return "de fecha";
    case VarType::Blob: return "binario";
    case VarType::Array: return "de lista";
  }
  return "desconocido";
}
}  // namespace

// Throws on every call, which is why the conversion methods can end a branch with it and return
// nothing. Text "abc" read as a number gives "Un valor de texto no se puede convertir en un valor
// numérico".
void Variant::CastError(VarType to) const {
  throw VariantError(std::string("Un valor ") + KindOfValue(Type()) +
                     " no se puede convertir en un valor " + KindOfValue(to));
}

// Goes by the type alone: a Boolean, a date or a text of digits does not count, so callers that
// accept dates test for them separately.
bool Variant::IsNumeric() const {
  switch (Type()) {
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Double:
    case VarType::Extended: return true;
    default: return false;
  }
}

long double Variant::AsExtended() const {
  switch (Type()) {
    case VarType::Empty: return 0;
    // True is -1 as a number, here and in AsInt64.
    case VarType::Boolean: return Get<bool>() ? -1 : 0;
    case VarType::SmallInt: return Get<int16_t>();
    case VarType::Integer: return Get<int32_t>();
    case VarType::Int64: return static_cast<long double>(Get<int64_t>());
    case VarType::Double: return Get<double>();
    case VarType::Extended: return Extended();
    case VarType::DateTime: return Get<double>();
    case VarType::Text: {
      long double v = 0;
      if (!TryStrToFloat(std::string(TextView()), v)) CastError(VarType::Double);
      return v;
    }
    // Null arrives here with blobs and arrays and throws, whereas Empty counts as 0.
    default: CastError(VarType::Double);
  }
}

double Variant::AsDouble() const {
  const long double v = AsExtended();
  // A long double wider than double can hold 1E400, which must not turn into infinity unnoticed. A
  // value that is already infinite or NaN passes through.
  if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<double>::max())
    throw VariantError("Desbordamiento aritmético al convertir un valor a número");
  return static_cast<double>(v);
}

// Integers are returned directly, without a detour through floating point. Text is tried as an
// integer first, the only way "$FF" is read (255); "2.5" fails that and is rounded below to 2,
// "3.5" to 4.
int64_t Variant::AsInt64() const {
  switch (Type()) {
    case VarType::Empty: return 0;
    case VarType::Boolean: return Get<bool>() ? -1 : 0;
    case VarType::SmallInt: return Get<int16_t>();
    case VarType::Integer: return Get<int32_t>();
    case VarType::Int64: return Get<int64_t>();
    case VarType::Text: {
      int64_t i = 0;
      if (TryStrToInt64(std::string(TextView()), i)) return i;
      break;
    }
    default: break;
  }
  // Floating values, dates and number texts round to the nearest integer (ties to even).
  const long double v = Type() == VarType::Text || IsNumeric() || Type() == VarType::DateTime
                            ? AsExtended()
                            : (CastError(VarType::Int64), 0.0L);
  const long double r = std::nearbyintl(v);
  // The lower limit itself fits in 64 bits, but the upper one, 2 to the power of 63, is the first
  // value that does not, hence >=.
  if (!std::isfinite(r) || r < -9223372036854775808.0L || r >= 9223372036854775808.0L)
    throw VariantError("Desbordamiento aritmético al convertir un valor a entero");
  return static_cast<int64_t>(r);
}

int32_t Variant::AsInteger() const {
  const int64_t v = AsInt64();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw VariantError("Desbordamiento aritmético al convertir un valor a entero");
  return static_cast<int32_t>(v);
}

int16_t Variant::AsSmallInt() const {
  const int64_t v = AsInt64();
  if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
    throw VariantError("Desbordamiento aritmético al convertir un valor a entero");
  return static_cast<int16_t>(v);
}

bool Variant::AsBoolean() const {
  switch (Type()) {
    case VarType::Empty: return false;
    case VarType::Boolean: return Get<bool>();
    case VarType::Text: {
      std::string s = Trimmed(std::string(TextView()));
      // Letters are folded so that "TRUE" and "True" match; the cast is needed because tolower is
      // undefined for negative char values.
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (s == "true") return true;
      if (s == "false") return false;
      long double v = 0;
      if (!TryStrToFloat(s, v)) CastError(VarType::Boolean);
      // Any other text must be a number: "0.0" is false, "-1" is true, and blank text throws.
      return v != 0;
    }
    default:
      if (IsNumeric() || Type() == VarType::DateTime) return AsExtended() != 0;
      CastError(VarType::Boolean);
  }
}

std::string Variant::AsString() const {
  switch (Type()) {
    case VarType::Empty: return {};
    case VarType::Boolean: return Get<bool>() ? "True" : "False";
    case VarType::SmallInt: return std::to_string(Get<int16_t>());
    case VarType::Integer: return std::to_string(Get<int32_t>());
    case VarType::Int64: return std::to_string(Get<int64_t>());
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3". The text may therefore read back
    // as a slightly different double.
    case VarType::Double: return FloatToStr(Get<double>(), 15);
    case VarType::Extended: return FloatToStr(Extended(), 18);
    case VarType::Text: return std::string(TextView());
    case VarType::DateTime: return FormatIso(TDateTime(Get<double>()));
    case VarType::Blob: {
      const auto& b = Get<const Blob*>()->bytes;
      // The bytes are copied unchanged, with no check that they form valid UTF-8.
      return std::string(b.begin(), b.end());
    }
    default: CastError(VarType::Text);
  }
}

// Empty gives TDateTime(0), and a number is taken directly as the TDateTime value. Text is parsed,
// and both parsing errors are turned into the VariantError that the other conversions throw.
TDateTime Variant::AsDateTime() const {
  switch (Type()) {
    case VarType::Empty: return TDateTime(0);
    case VarType::DateTime: return TDateTime(Get<double>());
    case VarType::Text: try { return ParseDateTime(std::string(TextView()));
      } catch (const ConvertError&) {
        CastError(VarType::DateTime);
      } catch (const InvalidDateError&) {
        CastError(VarType::DateTime);
      }
    default:
      if (IsNumeric()) {
        const long double v = AsExtended();
        // Infinity and NaN have no date, so they are refused like a wrong type.
        if (!std::isfinite(v)) CastError(VarType::DateTime);
        return TDateTime(static_cast<double>(v));
      }
      CastError(VarType::DateTime);
  }
}

// Gives access without converting. The reference points to storage this value owns and ends with
// it.
const Blob& Variant::AsBlob() const {
  if (Type() != VarType::Blob) CastError(VarType::Blob);
  return *Get<Blob*>();
}

// Only for values that are already text; the view may point into the object itself, so it must not
// outlive or follow a change of the value.
std::string_view Variant::AsText() const {
  if (Type() != VarType::Text) CastError(VarType::Text);
  return TextView();
}

const VariantArray& Variant::AsArray() const {
  if (Type() != VarType::Array) CastError(VarType::Array);
  return *Get<VariantArray*>();
}

// Writing through this reference changes the array held here; its non-const operator[] detaches
// first, so arrays sharing the items keep theirs.
VariantArray& Variant::AsArray() {
  if (Type() != VarType::Array) CastError(VarType::Array);
  return *Get<VariantArray*>();
}

Variant Variant::ConvertTo(VarType type) const {
  // Equal types are copied straight away, which is also the only way to get an Array: the case for
  // it below throws.
  if (type == Type()) return *this;
  switch (type) {
    // Empty and Null as targets discard the value and cannot fail.
    case VarType::Empty: return Variant();
    case VarType::Null: return Null();
    case VarType::Boolean: return AsBoolean();
    case VarType::SmallInt: return AsSmallInt();
    case VarType::Integer: return AsInteger();
    case VarType::Int64: return static_cast<long long>(AsInt64());
    case VarType::Double: return AsDouble();
    case VarType::Extended: return AsExtended();
    case VarType::Text: return AsString();
    case VarType::DateTime: return AsDateTime();
    case VarType::Blob: {
      const std::string s = AsString();
      return Blob{std::vector<uint8_t>(s.begin(), s.end())};
    }
    case VarType::Array: CastError(type);
  }
  CastError(type);
}

Variant VarArrayOf(std::initializer_list<Variant> items) {
  return VariantArray(0, std::vector<Variant>(items));
}

Variant VarArrayOf(std::vector<Variant> items) { return VariantArray(0, std::move(items)); }

// Spares the caller the error that AsString throws for Null; an array still throws.
std::string VarToStr(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }

}  // namespace quorix

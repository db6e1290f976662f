/*
 * Holds statement parameters and finds their markers in the SQL text. RebuildFrom runs ParseSQL
 * over a statement and matches the names found against the current list, so values survive an edit
 * of the statement. Values are then set through TParam, and ToParamValues copies the list out in
 * its current order. TParams owns each TParam through a unique_ptr, so a parameter's address stays
 * the same while the list grows.
 */
#include "data/params.h"

#include <strings.h>

#include "platform/error.h"

namespace quorix {

namespace {

// The sizes are compared first; otherwise "ID" would match the first two characters of "ID_EMPR".
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Takes an unsigned char because UTF-8 bytes from 0x80 up would be negative in a signed char and
// fail the last test.
bool IsNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c >= 0x80;  // bytes of accented letters in UTF-8
}

FieldType TypeOf(const Variant& v) {
  switch (v.Type()) {
    case VarType::Boolean: return FieldType::Boolean;
    case VarType::SmallInt: return FieldType::SmallInt;
    case VarType::Integer: return FieldType::Integer;
    case VarType::Int64: return FieldType::LargeInt;
    case VarType::Double:
    case VarType::Extended: return FieldType::Float;
    case VarType::Text: return FieldType::String;
    case VarType::DateTime: return FieldType::DateTime;
    case VarType::Blob: return FieldType::Blob;
    // Null lands here, so SetValue with Null leaves an Unknown data type open for a later value to
    // decide.
    default: return FieldType::Unknown;
  }
}

}  // namespace

// ---- TParam -------------------------------------------------------------------------------

void TParam::SetValue(const Variant& value) {
  // An empty variant is stored as Null, so value_ has one form for "no value" after this call.
  value_ = value.IsEmpty() ? Variant::Null() : value;
  // Only the first typed value decides: once the type is Integer, a text passed here is stored but
  // the type stays Integer.
  if (dataType_ == FieldType::Unknown) dataType_ = TypeOf(value_);
}

void TParam::SetAsString(const std::string& v) { dataType_ = FieldType::String, value_ = v; }
void TParam::SetAsInteger(int32_t v) { dataType_ = FieldType::Integer, value_ = v; }
void TParam::SetAsSmallInt(int16_t v) { dataType_ = FieldType::SmallInt, value_ = v; }
void TParam::SetAsLargeInt(int64_t v) {
  dataType_ = FieldType::LargeInt, value_ = static_cast<long long>(v);
}
void TParam::SetAsFloat(double v) { dataType_ = FieldType::Float, value_ = v; }
void TParam::SetAsCurrency(double v) { dataType_ = FieldType::Currency, value_ = v; }
void TParam::SetAsBoolean(bool v) { dataType_ = FieldType::Boolean, value_ = v; }
// Date and DateTime store the same kind of value; only dataType_ tells them apart.
void TParam::SetAsDate(TDateTime v) { dataType_ = FieldType::Date, value_ = v; }
void TParam::SetAsDateTime(TDateTime v) { dataType_ = FieldType::DateTime, value_ = v; }
void TParam::SetAsBlob(const Blob& v) { dataType_ = FieldType::Blob, value_ = v; }

std::string TParam::AsString() const { return VarToStr(value_); }
int32_t TParam::AsInteger() const { return IsNull() ? 0 : value_.AsInteger(); }
double TParam::AsFloat() const { return IsNull() ? 0 : value_.AsDouble(); }
bool TParam::AsBoolean() const { return IsNull() ? false : value_.AsBoolean(); }
TDateTime TParam::AsDateTime() const { return IsNull() ? TDateTime(0) : value_.AsDateTime(); }

// ---- TParams ------------------------------------------------------------------------------

TParams::TParams(const TParams& other) { *this = other; }

// Makes a deep copy, so the two lists share no TParam. Pointers and references to this list's
// former parameters become invalid. The self-assignment test matters because clearing items_ would
// otherwise empty the source too.
TParams& TParams::operator=(const TParams& other) {
  if (this == &other) return *this;
  items_.clear();
  for (const auto& p : other.items_) items_.push_back(std::make_unique<TParam>(*p));
  return *this;
}

TParam& TParams::operator[](int index) {
  // Negative indexes are refused before the cast to size_t, which would turn them into huge
  // positions.
  if (index < 0 || index >= Count())
    throw Error("Índice de lista fuera de rango (" + std::to_string(index) + ")");
  return *items_[static_cast<size_t>(index)];
}

const TParam& TParams::operator[](int index) const { return const_cast<TParams&>(*this)[index]; }

TParam* TParams::FindParam(const std::string& name) {
  for (auto& p : items_)
    if (SameName(p->Name(), name)) return p.get();
  return nullptr;
}

const TParam* TParams::FindParam(const std::string& name) const {
  return const_cast<TParams&>(*this).FindParam(name);
}

TParam& TParams::ParamByName(const std::string& name) {
  TParam* p = FindParam(name);
  if (!p) throw DatabaseError("Parámetro '" + name + "' no encontrado");
  return *p;
}

const TParam& TParams::ParamByName(const std::string& name) const {
  return const_cast<TParams&>(*this).ParamByName(name);
}

// Appends without looking for an existing name; FindParam returns the first match when names
// repeat. The returned reference stays valid until this parameter is removed or the list is
// cleared, assigned or rebuilt without it.
TParam& TParams::CreateParam(FieldType type, const std::string& name, ParamType paramType) {
  auto p = std::make_unique<TParam>(name);
  p->SetDataType(type);
  p->SetParamType(paramType);
  items_.push_back(std::move(p));
  return *items_.back();
}

// Afterwards the list follows the statement's marker order. A reused parameter is moved, not
// copied, so it also keeps its ParamType, its address and its own spelling of the name. Parameters
// whose marker is gone are destroyed when items_ is replaced.
void TParams::RebuildFrom(const std::string& statement) {
  std::vector<std::unique_ptr<TParam>> rebuilt;
  for (const std::string& name : ParseSQL(statement)) {
    std::unique_ptr<TParam> kept;
    for (auto& old : items_)
      if (old && SameName(old->Name(), name)) kept = std::move(old);
    rebuilt.push_back(kept ? std::move(kept) : std::make_unique<TParam>(name));
  }
  items_ = std::move(rebuilt);
}

// Scans once, tracking whether the position is inside a quoted stretch. For "A = :id AND B = ':x'
// AND C = :ID" the result is just "id": the second colon is quoted, and the third name differs
// only in case.
std::vector<std::string> TParams::ParseSQL(const std::string& sql) {
  std::vector<std::string> names;
  auto add = [&](const std::string& name) {
    // A colon with no name after it, as in ":=", arrives here as an empty name and is ignored.
    if (name.empty()) return;
    for (const auto& n : names)
      if (SameName(n, name)) return;
    names.push_back(name);
  };
  char quote = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote) {
      if (c == quote) quote = 0;  // a doubled quote closes and reopens: still inside
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    if (c != ':') continue;
    if (i + 1 < sql.size() && sql[i + 1] == ':') {  // "::" is no marker
      // Steps over the second colon too, so that "::name" does not yield a marker.
      ++i;
      continue;
    }
    size_t j = i + 1;
    if (j < sql.size() && sql[j] == '"') {  // :"quoted name"
      const size_t end = sql.find('"', j + 1);
      // With no closing quote, the rest of the statement belongs to the open name, so the scan
      // ends with the names found so far.
      if (end == std::string::npos) break;
      add(sql.substr(j + 1, end - j - 1));
      i = end;
      continue;
    }
    while (j < sql.size() && IsNameChar(static_cast<unsigned char>(sql[j]))) ++j;
    add(sql.substr(i + 1, j - i - 1));
    // The loop's ++i then lands on j, so the character that ended the name is still examined; it
    // may open a quote or start another marker.
    i = j - 1;
  }
  return names;
}

// A name used several times in the parsed statement has one entry here, since ParseSQL reports it
// once.
std::vector<ParamValue> TParams::ToParamValues() const {
  std::vector<ParamValue> out;
  for (const auto& p : items_) out.push_back(p->ToParamValue());
  return out;
}

}  // namespace quorix

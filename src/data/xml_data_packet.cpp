/*
 * Converts data packets to and from XML text, with one type table naming the field types for both
 * directions. Writing goes straight to a stream: the constructor emits the metadata, each row is a
 * BeginRow, its Value calls and an EndRow, and Finish closes the document, so calls made out of
 * that order give malformed XML. PacketToXml runs that sequence over a packet held in memory.
 * Reading parses the whole text first, builds the fields, then finds each row's values by field
 * name and converts them by field type.
 */
#include "data/xml_data_packet.h"

#include "data/xml_packet_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "platform/base64.h"
#include "platform/error.h"

namespace quorix {

namespace {

struct TypeName {
  FieldType type;
  const char* fieldtype;
  // Null when the type is written without a SUBTYPE attribute.
  const char* subtype;
};

// Each pair of fieldtype and subtype must stay unique, because the reader tells types apart by
// both: r8 alone is Float, r8 with Money is Currency.
constexpr TypeName kTypes[] = {
    {FieldType::String, "string", nullptr}, {FieldType::Memo, "bin.hex", "Text"},
    {FieldType::SmallInt, "i2", nullptr},   {FieldType::Integer, "i4", nullptr},
    {FieldType::LargeInt, "i8", nullptr},   {FieldType::Boolean, "boolean", nullptr},
    {FieldType::Currency, "r8", "Money"},   {FieldType::Float, "r8", nullptr},
    {FieldType::BCD, "fixed", nullptr},     {FieldType::Date, "date", nullptr},
    {FieldType::Time, "time", nullptr},     {FieldType::DateTime, "dateTime", nullptr},
    {FieldType::Blob, "bin.hex", "Binary"},
};

std::string Base64(const std::string& in) { return Base64Encode(in); }

// Turns the decoder's empty result into a DatabaseError, so bad base64 never reaches a field as
// data.
std::string Unbase64(const std::string& in) {
  std::optional<std::string> out = Base64Decode(in);
  if (!out) throw DatabaseError("Invalid base64 value in data packet");
  return *out;
}

std::string DateText(TDateTime d) {
  const DateParts p = DecodeDate(d);
  char b[16];
  std::snprintf(b, sizeof b, "%04d%02d%02d", p.year, p.month, p.day);
  return b;
}

std::string TimeText(TDateTime d) {
  const TimeParts t = DecodeTime(d);
  char b[24];
  // No separator stands before the milliseconds, so the zero padding matters: 5 ms after 10:30
  // gives 10:30:00005, which ReadTime splits by digit widths.
  std::snprintf(b, sizeof b, "%02d:%02d:%02d%03d", t.hour, t.minute, t.second, t.millisecond);
  return b;
}

std::string ValueText(const Variant& v, FieldType type) {
  switch (type) {
    case FieldType::Boolean: return v.AsBoolean() ? "TRUE" : "FALSE";
    case FieldType::Float:
    case FieldType::Currency:
    // 17 significant digits are enough for any double to read back as the same value.
    case FieldType::BCD: return FloatToStr(v.AsDouble(), 17);
    case FieldType::Date: return DateText(v.AsDateTime());
    case FieldType::Time: return TimeText(v.AsDateTime());
    case FieldType::DateTime: return DateText(v.AsDateTime()) + "T" + TimeText(v.AsDateTime());
    case FieldType::Memo: return Base64(v.AsString());
    case FieldType::Blob: {
      const Variant blob = v.ConvertTo(VarType::Blob);
      const auto& b = blob.AsBlob().bytes;
      return Base64(std::string(b.begin(), b.end()));
    }
    default: return v.AsString();
  }
}

TDateTime ReadDate(const std::string& s) {
  int y = 0, m = 0, d = 0;
  // The length check rejects short text that the pattern alone would accept: 2024131 would scan as
  // year 2024, month 13, day 1.
  if (s.size() < 8 || std::sscanf(s.c_str(), "%4d%2d%2d", &y, &m, &d) != 3)
    throw DatabaseError("Invalid date '" + s + "' in data packet");
  return EncodeDate(y, m, d);
}

TDateTime ReadTime(const std::string& s) {
  int h = 0, n = 0, sec = 0, ms = 0;
  // Three matches are enough, so 10:30:00 without milliseconds is accepted and ms stays 0.
  if (std::sscanf(s.c_str(), "%2d:%2d:%2d%3d", &h, &n, &sec, &ms) < 3)
    throw DatabaseError("Invalid time '" + s + "' in data packet");
  return EncodeTime(h, n, sec, ms);
}

Variant ReadValue(const std::string& s, FieldType type) {
  switch (type) {
    case FieldType::Boolean: return s == "TRUE" || s == "true" || s == "1";
    case FieldType::SmallInt: return static_cast<int16_t>(StrToInt(s));
    case FieldType::Integer: return StrToInt(s);
    case FieldType::LargeInt: return static_cast<long long>(StrToInt64(s));
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: return static_cast<double>(StrToFloat(s));
    case FieldType::Date: return ReadDate(s);
    case FieldType::Time: return ReadTime(s);
    case FieldType::DateTime: {
      const size_t t = s.find('T');
      // Without a T the position is npos and substr takes the whole text, so a bare date is read
      // as midnight of that day.
      TDateTime d = ReadDate(s.substr(0, t));
      if (t != std::string::npos) d = TDateTime(d.Value() + ReadTime(s.substr(t + 1)).Value());
      return d;
    }
    case FieldType::Memo: return Unbase64(s);
    case FieldType::Blob: {
      const std::string raw = Unbase64(s);
      return Blob{std::vector<uint8_t>(raw.begin(), raw.end())};
    }
    default: return s;
  }
}

// The text of an attribute value, escaped so that a parser reads it back unchanged (line ends
// and tabs included).
void AppendEscaped(std::ostream& out, const std::string& text) {
  // Start of the run not yet written. Runs without special characters go out in one write: for a<b
  // the loop writes a, then the entity, sets plain to 2, and the write after the loop adds b.
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      // A parser turns a literal tab or line end inside an attribute into a space; a character
      // reference survives.
      case '\t': entity = "&#9;"; break;
      case '\n': entity = "&#10;"; break;
      case '\r': entity = "&#13;"; break;
      default: continue;
    }
    out.write(text.data() + plain, static_cast<std::streamsize>(i - plain));
    out << entity;
    plain = i + 1;
  }
  out.write(text.data() + plain, static_cast<std::streamsize>(text.size() - plain));
}

// Only the value is escaped. The name goes out as it stands, so it must already be a valid XML
// attribute name.
void Attribute(std::ostream& out, const char* name, const std::string& value) {
  out << ' ' << name << "=\"";
  AppendEscaped(out, value);
  out << '"';
}

}  // namespace

// Keeps its own copy of the fields but only a reference to the stream, which must therefore
// outlive the writer.
XmlPacketWriter::XmlPacketWriter(std::ostream& out, std::vector<FieldDef> fields,
                                 const std::vector<std::string>& keyFields)
    : out_(out), fields_(std::move(fields)) {
  out_
      << "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
  for (const FieldDef& f : fields_) {
    out_ << "<FIELD";
    Attribute(out_, "attrname", f.name);
    const TypeName* t = nullptr;
    for (const auto& k : kTypes)
      if (k.type == f.type) t = &k;
    // A type that is missing from the table is written as a string field.
    Attribute(out_, "fieldtype", t ? t->fieldtype : "string");
    if (t && t->subtype) Attribute(out_, "SUBTYPE", t->subtype);
    // A string field states its width even when it is 0; other types only when it is positive. The
    // reader takes a missing WIDTH as 0.
    if (f.type == FieldType::String || f.size > 0) Attribute(out_, "WIDTH", std::to_string(f.size));
    if (f.required) Attribute(out_, "required", "true");
    if (f.readOnly) Attribute(out_, "readonly", "true");
    out_ << "/>";
  }
  out_ << "</FIELDS><PARAMS";
  std::string keys;
  // The numbers follow the order of keyFields, not of the fields: keys B, A over fields A, B give
  // "2 1". A key name that matches no field is left out.
  for (const auto& k : keyFields)
    for (size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i].name == k) keys += (keys.empty() ? "" : " ") + std::to_string(i + 1);
  if (!keys.empty()) Attribute(out_, "PRIMARY_KEY", keys);
  out_ << "/></METADATA><ROWDATA>";
}

// The tag stays open so that Value can add attributes to it; EndRow closes it.
void XmlPacketWriter::BeginRow() { out_ << "<ROW"; }

void XmlPacketWriter::Value(size_t field, const Variant& value) {
  // An absent attribute reads back as Null, so an Empty value returns as Null after a round trip.
  if (field >= fields_.size() || value.IsEmptyOrNull()) return;
  // Converted before any of the attribute is written, so a value that fails to convert leaves no
  // half-written attribute, though the row's tag is still open.
  text_ = ValueText(value, fields_[field].type);
  Attribute(out_, fields_[field].name.c_str(), text_);
}

void XmlPacketWriter::EndRow() { out_ << "/>"; }

void XmlPacketWriter::Finish() { out_ << "</ROWDATA></DATAPACKET>"; }

std::string PacketToXml(const DataPacket& packet) {
  std::ostringstream out;
  XmlPacketWriter writer(out, packet.fields, packet.keyFields);
  for (const auto& row : packet.rows) {
    writer.BeginRow();
    // A row shorter than the field list leaves its last fields absent, and values beyond the list
    // are ignored.
    for (size_t i = 0; i < packet.fields.size() && i < row.size(); ++i) writer.Value(i, row[i]);
    writer.EndRow();
  }
  writer.Finish();
  return out.str();
}

DataPacket XmlToPacket(const std::string& xml) {
  pugi::xml_document doc;
  const auto parsed = doc.load_string(xml.c_str());
  if (!parsed) throw DatabaseError(std::string("Invalid XML data packet: ") + parsed.description());
  const auto root = doc.child("DATAPACKET");
  if (!root) throw DatabaseError("Invalid XML data packet: no DATAPACKET element");
  DataPacket packet;
  for (auto node : root.child("METADATA").child("FIELDS").children("FIELD")) {
    FieldDef f;
    f.name = node.attribute("attrname").as_string();
    if (f.name.empty()) throw DatabaseError("Invalid XML data packet: a field has no name");
    const std::string type = node.attribute("fieldtype").as_string();
    const std::string sub = node.attribute("SUBTYPE").as_string();
    f.type = FieldType::Unknown;
    // An absent SUBTYPE matches only the entries that have none.
    for (const auto& k : kTypes)
      if (type == k.fieldtype && sub == (k.subtype ? k.subtype : "")) f.type = k.type;
    if (f.type == FieldType::Unknown) {
      for (const auto& k : kTypes)  // an unknown subtype: the plain type
        if (type == k.fieldtype && f.type == FieldType::Unknown) f.type = k.type;
    }
    if (f.type == FieldType::Unknown)
      throw DatabaseError("Invalid XML data packet: unknown field type '" + type + "'");
    f.size = node.attribute("WIDTH").as_int();
    f.required = node.attribute("required").as_bool();
    f.readOnly = node.attribute("readonly").as_bool();
    packet.fields.push_back(std::move(f));
  }
  std::istringstream keys(
      root.child("METADATA").child("PARAMS").attribute("PRIMARY_KEY").as_string());
  // Stops at the first token that is not a number. Numbers outside 1 to the field count are
  // skipped, and the order is kept as the key order.
  for (int n = 0; keys >> n;)
    if (n >= 1 && static_cast<size_t>(n) <= packet.fields.size())
      packet.keyFields.push_back(packet.fields[static_cast<size_t>(n - 1)].name);
  for (auto row : root.child("ROWDATA").children("ROW")) {
    // Every row gets one value per field, already Null, so an absent attribute needs no further
    // work.
    std::vector<Variant> values(packet.fields.size(), Variant::Null());
    for (size_t i = 0; i < packet.fields.size(); ++i) {
      const auto attr = row.attribute(packet.fields[i].name.c_str());
      if (!attr) continue;
      try {
        values[i] = ReadValue(attr.as_string(), packet.fields[i].type);
      } catch (const DatabaseError&) {
        // Passed on unchanged, since the date, time and base64 readers already word their errors
        // for a data packet; other errors gain the field name below.
        throw;
      } catch (const Error& e) {
        throw DatabaseError("Invalid value of field '" + packet.fields[i].name +
                            "' in data packet: " + e.what());
      }
    }
    packet.rows.push_back(std::move(values));
  }
  return packet;
}

}  // namespace quorix

#include "data/xml_data_packet.h"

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
  const char* subtype;
};

constexpr TypeName kTypes[] = {
    {FieldType::String, "string", nullptr},    {FieldType::Memo, "bin.hex", "Text"},
    {FieldType::SmallInt, "i2", nullptr},      {FieldType::Integer, "i4", nullptr},
    {FieldType::LargeInt, "i8", nullptr},      {FieldType::Boolean, "boolean", nullptr},
    {FieldType::Currency, "r8", "Money"},      {FieldType::Float, "r8", nullptr},
    {FieldType::BCD, "fixed", nullptr},        {FieldType::Date, "date", nullptr},
    {FieldType::Time, "time", nullptr},        {FieldType::DateTime, "dateTime", nullptr},
    {FieldType::Blob, "bin.hex", "Binary"},
};

std::string Base64(const std::string& in) { return Base64Encode(in); }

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
  std::snprintf(b, sizeof b, "%02d:%02d:%02d%03d", t.hour, t.minute, t.second, t.millisecond);
  return b;
}

std::string ValueText(const Variant& v, FieldType type) {
  switch (type) {
    case FieldType::Boolean: return v.AsBoolean() ? "TRUE" : "FALSE";
    case FieldType::Float:
    case FieldType::Currency:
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
  if (s.size() < 8 || std::sscanf(s.c_str(), "%4d%2d%2d", &y, &m, &d) != 3)
    throw DatabaseError("Invalid date '" + s + "' in data packet");
  return EncodeDate(y, m, d);
}

TDateTime ReadTime(const std::string& s) {
  int h = 0, n = 0, sec = 0, ms = 0;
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

}  // namespace

std::string PacketToXml(const DataPacket& packet) {
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("standalone") = "yes";
  auto root = doc.append_child("DATAPACKET");
  root.append_attribute("Version") = "2.0";
  auto meta = root.append_child("METADATA");
  auto fields = meta.append_child("FIELDS");
  for (const FieldDef& f : packet.fields) {
    auto node = fields.append_child("FIELD");
    node.append_attribute("attrname") = f.name.c_str();
    const TypeName* t = nullptr;
    for (const auto& k : kTypes)
      if (k.type == f.type) t = &k;
    node.append_attribute("fieldtype") = t ? t->fieldtype : "string";
    if (t && t->subtype) node.append_attribute("SUBTYPE") = t->subtype;
    if (f.type == FieldType::String || f.size > 0) node.append_attribute("WIDTH") = f.size;
    if (f.required) node.append_attribute("required") = "true";
    if (f.readOnly) node.append_attribute("readonly") = "true";
  }
  auto params = meta.append_child("PARAMS");
  if (!packet.keyFields.empty()) {
    std::string keys;
    for (const auto& k : packet.keyFields)
      for (size_t i = 0; i < packet.fields.size(); ++i)
        if (packet.fields[i].name == k) keys += (keys.empty() ? "" : " ") + std::to_string(i + 1);
    params.append_attribute("PRIMARY_KEY") = keys.c_str();
  }
  auto rows = root.append_child("ROWDATA");
  for (const auto& row : packet.rows) {
    auto node = rows.append_child("ROW");
    for (size_t i = 0; i < packet.fields.size() && i < row.size(); ++i) {
      if (row[i].IsEmptyOrNull()) continue;
      node.append_attribute(packet.fields[i].name.c_str()) =
          ValueText(row[i], packet.fields[i].type).c_str();
    }
  }
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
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
  std::istringstream keys(root.child("METADATA").child("PARAMS").attribute("PRIMARY_KEY").as_string());
  for (int n = 0; keys >> n;)
    if (n >= 1 && static_cast<size_t>(n) <= packet.fields.size())
      packet.keyFields.push_back(packet.fields[static_cast<size_t>(n - 1)].name);
  for (auto row : root.child("ROWDATA").children("ROW")) {
    std::vector<Variant> values(packet.fields.size(), Variant::Null());
    for (size_t i = 0; i < packet.fields.size(); ++i) {
      const auto attr = row.attribute(packet.fields[i].name.c_str());
      if (!attr) continue;
      try {
        values[i] = ReadValue(attr.as_string(), packet.fields[i].type);
      } catch (const DatabaseError&) {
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

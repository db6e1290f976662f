/*
 * Turns calls of the translation service into SOAP envelopes and SOAP replies back into C++
 * values, with requests, responses and faults all written here. Each writer builds its own pugixml
 * document from the envelope inwards and returns it as UTF-8 text, so no state is shared between
 * calls. Arrays pass through a pair of functions that call each other for nested values, and the
 * reader undoes that step with a limit on depth. Parsing looks at names without their prefixes and
 * throws Error for malformed text, while a SOAP fault comes back as an ordinary message with its
 * flag set.
 */
#include "framework/language/idiox_soap.h"

#include <pugixml.hpp>
#include <sstream>

#include "platform/base64.h"
#include "platform/error.h"

namespace quorix::idiox {

namespace {

constexpr const char* kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

// Cuts the prefix, as each sender picks its own: "s:Body" and "soap:Body" both give "Body". The
// namespace behind the prefix is not compared.
std::string LocalName(const char* name) {
  const std::string n = name;
  const size_t colon = n.find(':');
  return colon == std::string::npos ? n : n.substr(colon + 1);
}

// Looks at direct children only and passes over text and comments. When nothing matches it returns
// a null node, which tests as false and whose text reads as empty; the fault branch of
// ParseMessage relies on that.
pugi::xml_node Child(pugi::xml_node node, const std::string& local) {
  for (pugi::xml_node c : node.children())
    if (c.type() == pugi::node_element && LocalName(c.name()) == local) return c;
  return {};
}

// Gives an empty string for a missing attribute as well as for an empty one.
std::string Attribute(pugi::xml_node node, const std::string& local) {
  for (pugi::xml_attribute a : node.attributes())
    if (LocalName(a.name()) == local) return a.value();
  return {};
}

// The body element of a new envelope.
pugi::xml_node NewEnvelope(pugi::xml_document& doc) {
  // The returned node is only a handle into `doc`, so the caller must keep the document alive
  // until the text has been written.
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  pugi::xml_node envelope = doc.append_child("s:Envelope");
  envelope.append_attribute("xmlns:s") = kEnvelopeNamespace;
  return envelope.append_child("s:Body");
}

pugi::xml_node NewOperation(pugi::xml_node body, const std::string& element) {
  pugi::xml_node op = body.append_child(element.c_str());
  // Set as the default namespace, so the fields added below without a prefix belong to it too.
  op.append_attribute("xmlns") = kTargetNamespace;
  return op;
}

std::string Text(const pugi::xml_document& doc) {
  std::ostringstream out;
  // Raw format adds no indentation or line breaks, so the elements have no stray white space
  // between them.
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

// Declared ahead because the two writers call each other: an array writes its items, and an item
// may be an array.
void WriteAnyType(pugi::xml_node item, const Variant& v);

void WriteArrayItems(pugi::xml_node parent, const Variant& value) {
  // A value that is not an array writes nothing, so the field is sent as an empty element.
  if (!value.IsArray()) return;
  const VariantArray& a = value.AsArray();
  // Runs from the array's own lower bound, which need not be 0. Only the items are sent, not the
  // bounds.
  for (int i = a.LowBound(); i <= a.HighBound(); ++i)
    WriteAnyType(parent.append_child("b:anyType"), a[i]);
}

void WriteAnyType(pugi::xml_node item, const Variant& v) {
  const char* type = nullptr;
  std::string text;
  switch (v.Type()) {
    case VarType::Empty:
    // Both kinds become a nil element without a type and are read back as Null, so Empty does not
    // survive a round trip.
    case VarType::Null: item.append_attribute("i:nil") = "true"; return;
    case VarType::Boolean:
      type = "boolean";
      text = v.AsBoolean() ? "true" : "false";
      break;
    case VarType::SmallInt:
      type = "short";
      text = std::to_string(v.AsSmallInt());
      break;
    case VarType::Integer:
      type = "int";
      text = std::to_string(v.AsInteger());
      break;
    case VarType::Int64:
      type = "long";
      text = std::to_string(v.AsInt64());
      break;
    case VarType::Double:
    case VarType::Extended:
      type = "double";
      // Seventeen significant digits are enough to get the same double back from its text.
      text = FloatToStr(v.AsExtended(), 17);
      break;
    case VarType::DateTime:
      type = "dateTime";
      text = FormatIso(v.AsDateTime());
      break;
    case VarType::Array:
      // The prefixes "b" and "i" are not declared here but on the field around the array, so an
      // item can only be written inside WriteArrayField.
      item.append_attribute("i:type") = "b:ArrayOfanyType";
      WriteArrayItems(item, v);
      return;
    case VarType::Text:
      type = "string";
      text = v.AsString();
      break;
    case VarType::Blob: {
      type = "base64Binary";
      const std::vector<uint8_t>& bytes = v.AsBlob().bytes;
      text =
          Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      break;
    }
  }
  // Reached only by the simple types, each of which has set `type`; nil and arrays have returned
  // already. The type's value uses the prefix "c" inside an attribute, so that prefix is declared
  // on the same element.
  item.append_attribute("i:type") = (std::string("c:") + type).c_str();
  item.append_attribute("xmlns:c") = kSchemaNamespace;
  item.text().set(text.c_str());
}

pugi::xml_node WriteArrayField(pugi::xml_node op, const char* name, const Variant& value) {
  pugi::xml_node field = op.append_child(name);
  field.append_attribute("xmlns:b") = kArraysNamespace;
  field.append_attribute("xmlns:i") = kInstanceNamespace;
  WriteArrayItems(field, value);
  return field;
}

// `depth` counts the arrays around `item`; a message nested deeper than kMaxArrayDepth is refused
// before its reading could exhaust the stack.
Variant ReadAnyType(pugi::xml_node item, int depth) {
  // Comes before the type is looked at, since a nil item has no value to convert and may carry no
  // type at all.
  if (Attribute(item, "nil") == "true") return Variant::Null();
  const std::string type = LocalName(Attribute(item, "type").c_str());
  const std::string text = item.text().get();
  if (type == "ArrayOfanyType") {
    // An item directly in a field has depth 0, and each array around it adds one. Simple values at
    // the limit are still read; only a further array is refused.
    if (depth >= kMaxArrayDepth)
      throw Error("Mensaje SOAP mal formado: arreglos anidados en más de " +
                  std::to_string(kMaxArrayDepth) + " niveles");
    std::vector<Variant> items;
    for (pugi::xml_node c : item.children())
      if (c.type() == pugi::node_element) items.push_back(ReadAnyType(c, depth + 1));
    return VarArrayOf(std::move(items));
  }
  if (type == "boolean") return Variant(text == "true" || text == "1");
  if (type == "short") return Variant(static_cast<int16_t>(StrToInt(text)));
  if (type == "int") return Variant(StrToInt(text));
  if (type == "long") return Variant(static_cast<long long>(StrToInt64(text)));
  // The writer above sends just "double"; the other two names are accepted from other senders and
  // give the same Variant type.
  if (type == "double" || type == "decimal" || type == "float")
    return Variant(static_cast<double>(StrToFloat(text)));
  if (type == "dateTime") return Variant(ParseDateTime(text));
  if (type == "base64Binary") {
    const std::optional<std::string> bytes = Base64Decode(text);
    // Text that can't be decoded is an error, so that damaged data isn't taken for an empty blob.
    if (!bytes) throw Error("Respuesta SOAP mal formada: base64Binary no válido");
    return Variant(Blob{std::vector<uint8_t>(bytes->begin(), bytes->end())});
  }
  // Strings end here, and so does a type not listed above or a missing one: the text is kept as it
  // came.
  return Variant(text);
}

// One reading serves three shapes of field: plain text, an array of anyType items, and a record
// whose children are kept as name and text pairs. `hasChildren` tells an element with children
// from one with text alone.
SoapField ReadField(pugi::xml_node node) {
  SoapField f;
  f.name = LocalName(node.name());
  f.nil = Attribute(node, "nil") == "true";
  f.text = node.text().get();
  for (pugi::xml_node c : node.children()) {
    if (c.type() != pugi::node_element) continue;
    f.hasChildren = true;
    if (LocalName(c.name()) == "anyType")
      f.array.push_back(ReadAnyType(c, 0));
    else
      f.members.emplace_back(LocalName(c.name()), c.text().get());
  }
  return f;
}

}  // namespace

std::string SoapAction(const std::string& operation) {
  return std::string(kTargetNamespace) + "IQWsIdiox/" + operation;
}

// The pointer leads into `members`, so it is valid only while this field lives unchanged. It is
// null when the name is absent, and the first match wins if a name is repeated.
const std::string* SoapField::Member(const std::string& name) const {
  for (const auto& [n, t] : members)
    if (n == name) return &t;
  return nullptr;
}

const SoapField* SoapMessage::Field(const std::string& name) const {
  for (const SoapField& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

std::string StringsRequest(const std::string& operation,
                           const std::vector<std::pair<std::string, std::string>>& fields) {
  pugi::xml_document doc;
  pugi::xml_node op = NewOperation(NewEnvelope(doc), operation);
  // pugixml escapes the text when saving, so a value such as "a<b" is written as "a&lt;b" and
  // can't break the envelope.
  for (const auto& [name, value] : fields) op.append_child(name.c_str()).text().set(value.c_str());
  return Text(doc);
}

std::string ArrayRequest(const std::string& operation, const Variant& pDataIN) {
  pugi::xml_document doc;
  WriteArrayField(NewOperation(NewEnvelope(doc), operation), "pDataIN", pDataIN);
  return Text(doc);
}

std::string ServiceResponseMessage(const std::string& operation, const ServiceResponse& response) {
  pugi::xml_document doc;
  pugi::xml_node op = NewOperation(NewEnvelope(doc), operation + "Response");
  pugi::xml_node result = op.append_child((operation + "Result").c_str());
  result.append_attribute("xmlns:a") = kCommonNamespace;
  result.append_attribute("xmlns:i") = kInstanceNamespace;
  // An optional without a value writes no element at all, so a reader can tell it from one that is
  // present but empty.
  if (response.Especification)
    result.append_child("a:Especification").text().set(response.Especification->c_str());
  if (response.ExitCode) result.append_child("a:ExitCode").text().set(*response.ExitCode);
  return Text(doc);
}

std::string ArrayResponse(const std::string& operation, int result, const Variant& pDataOUT,
                          const std::string& pStError) {
  pugi::xml_document doc;
  pugi::xml_node op = NewOperation(NewEnvelope(doc), operation + "Response");
  op.append_child((operation + "Result").c_str()).text().set(result);
  WriteArrayField(op, "pDataOUT", pDataOUT);
  op.append_child("pStError").text().set(pStError.c_str());
  return Text(doc);
}

std::string FaultMessage(const std::string& code, const std::string& text) {
  pugi::xml_document doc;
  pugi::xml_node fault = NewEnvelope(doc).append_child("s:Fault");
  // The code is a qualified name: "Client" becomes "s:Client", with the prefix that the envelope
  // declares.
  fault.append_child("faultcode").text().set(("s:" + code).c_str());
  fault.append_child("faultstring").text().set(text.c_str());
  return Text(doc);
}

SoapMessage ParseMessage(const std::string& xml) {
  pugi::xml_document doc;
  // parse_doctype keeps a declaration in the tree so that it can be refused; pugixml never
  // expands entities other than the five predefined ones and character references.
  const unsigned options =
      (pugi::parse_default | pugi::parse_doctype) & ~pugi::parse_wnorm_attribute;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
  if (!parsed) throw Error(std::string("Respuesta SOAP mal formada: ") + parsed.description());
  // Checks all top-level nodes before anything is read from the tree, so a message with a document
  // type is refused whatever its body holds.
  for (pugi::xml_node n : doc.children())
    if (n.type() == pugi::node_doctype)
      throw Error("Respuesta SOAP con declaración de tipo de documento rechazada");
  const pugi::xml_node envelope = doc.document_element();
  if (LocalName(envelope.name()) != "Envelope")
    throw Error("Respuesta SOAP mal formada: falta Envelope");
  const pugi::xml_node body = Child(envelope, "Body");
  if (!body) throw Error("Respuesta SOAP mal formada: falta Body");
  SoapMessage message;
  pugi::xml_node op;
  // White space and comments may come before the operation, so the first element is looked for.
  // Further elements in the body are ignored.
  for (pugi::xml_node c : body.children())
    if (c.type() == pugi::node_element) {
      op = c;
      break;
    }
  if (!op) throw Error("Respuesta SOAP mal formada: Body vacío");
  message.element = LocalName(op.name());
  // Returned and not thrown, so the caller decides what a fault means. `fields` stays empty, and a
  // missing code or text gives an empty string.
  if (message.element == "Fault") {
    message.fault = true;
    message.faultCode = Child(op, "faultcode").text().get();
    message.faultString = Child(op, "faultstring").text().get();
    return message;
  }
  for (pugi::xml_node c : op.children())
    if (c.type() == pugi::node_element) message.fields.push_back(ReadField(c));
  return message;
}

}  // namespace quorix::idiox

/*
 * Converts graph definitions to and from their JSON document. Writing checks the definition before
 * building the document; reading tests format and version first, then each member's type, and
 * finally runs the same Check on the result. Every rejection goes through Refuse, which throws
 * GraphDefinitionError, so both directions accept the same column names, counts and title lengths.
 */
#include "framework/graph/graph_definition.h"

#include <nlohmann/json.hpp>

namespace quorix {
namespace {

using nlohmann::json;

constexpr const char* kFormat = "quorix-grafica";
// The title and field limits count bytes, so an accented letter in UTF-8 uses two of them.
constexpr size_t kMaxValues = 50, kMaxTitleBytes = 200, kMaxFieldBytes = 64;

// Being noreturn, it lets callers go on to use an iterator or value right after a failed test has
// been ruled out.
[[noreturn]] void Refuse(const std::string& why) {
  throw GraphDefinitionError("Definición de gráfica inválida: " + why + ".");
}

// A column name as a dataset knows it: letters, digits and underscores, not starting with a digit.
bool PlainColumnName(const std::string& name) {
  if (name.empty() || name.size() > kMaxFieldBytes || (name[0] >= '0' && name[0] <= '9'))
    return false;
  // The ranges are spelled out so that the result does not depend on the locale; bytes of accented
  // letters are refused.
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

void Check(const GraphDefinition& d) {
  if (!PlainColumnName(d.labelField)) Refuse("la columna de etiquetas no es un nombre de campo");
  if (d.valueFields.empty()) Refuse("no hay columnas de valores");
  if (d.valueFields.size() > kMaxValues) Refuse("demasiadas columnas de valores");
  for (const std::string& v : d.valueFields)
    if (!PlainColumnName(v)) Refuse("la columna de valores \"" + v + "\" no es un nombre de campo");
  // Kinds count from 1, so the upper bound is the number of names itself.
  if (d.kind < 1 || d.kind > static_cast<int>(GraphKindNames().size()))
    Refuse("tipo de gráfica desconocido");
  if (d.title.size() > kMaxTitleBytes) Refuse("título demasiado largo");
}

// Returns a reference into the document, valid only while that document lives and is not changed.
const std::string& Text(const json& doc, const char* key) {
  const auto it = doc.find(key);
  if (it == doc.end() || !it->is_string()) Refuse(std::string("falta el texto \"") + key + "\"");
  return it->get_ref<const std::string&>();
}

}  // namespace

const std::vector<std::string>& GraphKindNames() {
  static const std::vector<std::string> names = {
      "barras", "barrasHorizontales", "lineas", "area", "puntos", "torta"};
  return names;
}

const std::vector<std::string>& GraphKindCaptions() {
  // Must keep the order of GraphKindNames, as one kind number indexes both lists.
  static const std::vector<std::string> captions = {
      "Barras", "Barras horizontales", "Líneas", "Área", "Puntos", "Torta"};
  return captions;
}

std::string WriteGraphDefinition(const GraphDefinition& definition) {
  // Has to run first: it guarantees a kind from 1 to 6, and the lookup below indexes the names
  // with kind - 1 without a bounds check.
  Check(definition);
  json doc = {{"formato", kFormat},
              {"version", GraphDefinition::kVersion},
              {"titulo", definition.title},
              {"etiqueta", definition.labelField},
              {"valores", definition.valueFields},
              {"tipo", GraphKindNames()[static_cast<size_t>(definition.kind - 1)]}};
  return doc.dump();
}

GraphDefinition ReadGraphDefinition(const std::string& document) {
  json doc;
  // Only parsing can meet malformed JSON, so only it is guarded; the reads below test a member's
  // type before taking its value.
  try {
    doc = json::parse(document);
  } catch (const json::exception&) {
    Refuse("no es un documento JSON");
  }
  if (!doc.is_object()) Refuse("se esperaba un objeto");
  if (Text(doc, "formato") != kFormat) Refuse("formato desconocido");
  const auto version = doc.find("version");
  // A version written as 1.0 is parsed as a floating-point number and is refused here.
  if (version == doc.end() || !version->is_number_integer()) Refuse("falta el número de versión");
  if (version->get<long long>() != GraphDefinition::kVersion)
    Refuse("versión " + version->dump() + " no soportada");
  GraphDefinition d;
  // The title may be absent and then stays empty, but one that is present must be a string.
  if (doc.contains("titulo")) d.title = Text(doc, "titulo");
  d.labelField = Text(doc, "etiqueta");
  const auto values = doc.find("valores");
  if (values == doc.end() || !values->is_array()) Refuse("falta la lista \"valores\"");
  for (const json& v : *values) {
    if (!v.is_string()) Refuse("la lista \"valores\" debe tener textos");
    d.valueFields.push_back(v.get<std::string>());
  }
  const std::string& kind = Text(doc, "tipo");
  // Clears the default kind of 1, so that a name not found in the list is noticed below instead of
  // passing as bars.
  d.kind = 0;
  for (size_t i = 0; i < GraphKindNames().size(); ++i)
    if (GraphKindNames()[i] == kind) d.kind = static_cast<int>(i) + 1;
  if (d.kind == 0) Refuse("tipo de gráfica \"" + kind + "\" desconocido");
  // Up to here only the types of the members are known to be right; this applies the column name
  // rules and the size limits.
  Check(d);
  return d;
}

}  // namespace quorix

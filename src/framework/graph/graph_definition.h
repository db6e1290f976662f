#pragma once
// The saved definition of a dynamic graph (GN_DGRAF.DEF_DGRA): which column of the main
// dataset labels the points, which columns give their values, and the chart kind. Stored as a
// small JSON document:
//
//   {"formato": "quorix-grafica", "version": 1, "titulo": "Metas",
//    "etiqueta": "NOM_VARI", "valores": ["MET_MINI", "MET_SATI"], "tipo": "barras"}
//
// "tipo" is one of the panel's six kinds: "barras", "barrasHorizontales", "lineas", "area",
// "puntos", "torta". A reader of version 1 refuses any other "formato" or a later "version".

#include <string>
#include <vector>

#include "platform/error.h"

namespace quorix {

// A definition that cannot be read; the text says why ("Definición de gráfica inválida: ...").
class GraphDefinitionError : public Error {
 public:
  using Error::Error;
};

struct GraphDefinition {
  static constexpr int kVersion = 1;
  std::string title;
  std::string labelField;
  std::vector<std::string> valueFields;
  int kind = 1;  // the panel's chart kind numbers, 1 (bars) to 6 (pie)
  friend bool operator==(const GraphDefinition&, const GraphDefinition&) = default;
};

// The kind names of the document, index = kind number - 1.
const std::vector<std::string>& GraphKindNames();
// The captions the windows show for the kinds, index = kind number - 1.
const std::vector<std::string>& GraphKindCaptions();

// The document of a definition. Throws GraphDefinitionError when the definition is incomplete
// (no label column, no value column, a kind out of range).
std::string WriteGraphDefinition(const GraphDefinition& definition);
// Reads a document. Throws GraphDefinitionError for anything that is not a complete version-1
// definition (not JSON, another format or version, a member missing or of the wrong type, an
// unknown kind, a field name that is no plain column name).
GraphDefinition ReadGraphDefinition(const std::string& document);

}  // namespace quorix

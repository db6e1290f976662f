// The graph definition document: written and read back, and refused with a message when it is
// not a complete definition of this version.

#include <gtest/gtest.h>

#include "framework/graph/graph_definition.h"

namespace quorix {
namespace {

// The two text checks pin words of the stored format, since a round trip alone would still pass if
// writer and reader changed together. Chart type 6 must be written as the word "torta".
TEST(GraphDefinition, ADefinitionReadsBackAsItWasWritten) {
  GraphDefinition d{"Metas del mes", "NOM_VARI", {"MET_MINI", "MET_SATI"}, 6};
  const std::string text = WriteGraphDefinition(d);
  EXPECT_NE(text.find("\"formato\":\"quorix-grafica\""), std::string::npos);
  EXPECT_NE(text.find("\"tipo\":\"torta\""), std::string::npos);
  EXPECT_EQ(ReadGraphDefinition(text), d);
}

TEST(GraphDefinition, AMalformedDocumentIsRefusedWithItsReason) {
  // The cases also fix the order of the checks: the document with format "otro" lacks its label
  // and values too, yet the format is the reason expected. The later ones hold a single fault
  // each, so no other check can answer first.
  const std::pair<const char*, const char*> cases[] = {
      {"", "no es un documento JSON"},
      {"{\"formato\":", "no es un documento JSON"},
      {"[1]", "se esperaba un objeto"},
      {R"({"formato":"otro","version":1})", "formato desconocido"},
      {R"({"formato":"quorix-grafica","version":2,"etiqueta":"A","valores":["B"],"tipo":"barras"})",
       "versión 2 no soportada"},
      {R"({"formato":"quorix-grafica","etiqueta":"A","valores":["B"],"tipo":"barras"})",
       "falta el número de versión"},
      {R"({"formato":"quorix-grafica","version":1,"valores":["B"],"tipo":"barras"})",
       "falta el texto \"etiqueta\""},
      {R"({"formato":"quorix-grafica","version":1,"etiqueta":"A","valores":[],"tipo":"barras"})",
       "no hay columnas de valores"},
      {R"({"formato":"quorix-grafica","version":1,"etiqueta":"A","valores":[3],"tipo":"barras"})",
       "la lista \"valores\" debe tener textos"},
      {R"({"formato":"quorix-grafica","version":1,"etiqueta":"A","valores":["B"],"tipo":"cubo"})",
       "tipo de gráfica \"cubo\" desconocido"},
      {R"({"formato":"quorix-grafica","version":1,"etiqueta":"A; DROP","valores":["B"],"tipo":"area"})",
       "la columna de etiquetas no es un nombre de campo"},
  };
  for (const auto& [document, reason] : cases) {
    try {
      ReadGraphDefinition(document);
      // Reached when nothing was thrown. It records the failure without ending the loop, so the
      // remaining documents are still tried.
      ADD_FAILURE() << document;
    } catch (const GraphDefinitionError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("Definición de gráfica inválida: ") + reason + ".")
          << document;
    }
  }
}

}  // namespace
}  // namespace quorix

/*
 * Builds the chart window for a new graph, with a saver that writes to the store, or for a saved
 * one, which is found and parsed first and gets no saver.
 */
#include "graph_windows.h"

#include "framework/graph/graph_store.h"
#include "platform/failure_text.h"
#include "platform/prompt.h"

namespace quorix {

std::unique_ptr<TFrmGraficaDinamica> NuevaGrafica(GraphStore& store, TDataSet& rows,
                                                  const std::string& user,
                                                  const std::string& program, IPrompt& prompt) {
  // The store is held by reference and must outlive the window; user and program are copied
  // because the window outlives this call.
  auto saver = [&store, user, program](const std::string& name, const GraphDefinition& d) {
    return store.Save(program, user, name, WriteGraphDefinition(d));
  };
  return std::make_unique<TFrmGraficaDinamica>(rows, GraphDefinition{}, prompt, saver);
}

std::unique_ptr<TFrmGraficaDinamica> GraficaGuardada(GraphStore& store, int number, TDataSet& rows,
                                                     const std::string& program, IPrompt& prompt) {
  const std::optional<SavedGraph> saved = store.Find(program, number);
  if (!saved) {
    prompt.ShowError("No existe la gráfica número " + std::to_string(number) + ".", "Gráficas");
    return nullptr;
  }
  // Only a refused definition becomes a message here; what Find throws goes to the caller.
  try {
    auto window =
        std::make_unique<TFrmGraficaDinamica>(rows, ReadGraphDefinition(saved->definition), prompt);
    window->setWindowTitle(QString::fromStdString(saved->name));
    return window;
  } catch (const GraphDefinitionError& e) {
    ShowFailure(prompt, e, "Gráficas");
    return nullptr;
  }
}

}  // namespace quorix

#pragma once
// The windows the exports of libQOprGrafica.so open, made ready on the store of a connection.

#include <memory>
#include <string>

#include "frm_grafica_dinamica.h"

namespace quorix {

class GraphStore;
class IPrompt;
class TDataSet;

// A new chart of `rows` whose "&Guardar" saves it as a graph of `program` by `user`.
std::unique_ptr<TFrmGraficaDinamica> NuevaGrafica(GraphStore& store, TDataSet& rows,
                                                  const std::string& user,
                                                  const std::string& program, IPrompt& prompt);
// The saved graph `number` of `program` over `rows`; nullptr, with the reason shown, when the
// program has no such graph or its definition is refused. Throws the server's Error.
std::unique_ptr<TFrmGraficaDinamica> GraficaGuardada(GraphStore& store, int number, TDataSet& rows,
                                                     const std::string& program, IPrompt& prompt);

}  // namespace quorix

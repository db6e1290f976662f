#pragma once
// libQOprGrafica.so: the suite's chart helper library. The master form calls it with its main
// dataset: FGenerarGrafica draws a chart of the rows and saves its definition as a graph of the
// program (GN_DGRAF), FAbrirGraficaDinamica draws a saved graph over the rows, and
// FEditarGraficaDinamica / FEliminarGraficaDinamica manage the program's saved graphs.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// `connection` is the main dataset's quorix::SDCOMConnection, logged in; `dataSet` is the main
// dataset (a quorix::SClientDataSet), open; the texts are null-terminated UTF-16. Each returns 0
// when something was saved or shown, 1 when the person closed the window without saving, -1 when
// nothing could be shown (no connection or no application, or a reason that was shown: the
// dataset is missing or not open, the graph is missing, its definition is refused, the server
// failed).
int FGenerarGrafica(uintptr_t applicationHandle, void* connection, void* dataSet,
                    const char16_t* userCode, const char16_t* programName);
int FAbrirGraficaDinamica(uintptr_t applicationHandle, void* connection, int graphNumber,
                          void* dataSet, const char16_t* programName);
int FEditarGraficaDinamica(uintptr_t applicationHandle, void* connection,
                           const char16_t* programName);
int FEliminarGraficaDinamica(uintptr_t applicationHandle, void* connection,
                             const char16_t* programName);

#ifdef __cplusplus
}
#endif

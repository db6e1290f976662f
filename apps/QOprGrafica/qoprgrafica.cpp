// The exported entry points of libQOprGrafica.so.

#include "qoprgrafica.h"

#include <QApplication>

#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/graph/graph_store.h"
#include "frm_graficas_guardadas.h"
#include "graph_windows.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "widgets/ui/qt_prompt.h"

namespace {

constexpr const char* kCaption = "Gráficas";

// A null text gives an empty string; any other must end in a zero, as no length is passed.
std::string Utf8(const char16_t* text) {
  return text ? QString::fromUtf16(text).toStdString() : std::string();
}

// The rows to chart: the window's main dataset, which must be open.
quorix::TDataSet& Rows(void* dataSet) {
  // A void pointer carries no type to check, so the caller must have passed an SClientDataSet. The
  // throw below is turned into a message by Run.
  auto* rows = static_cast<quorix::SClientDataSet*>(dataSet);
  if (!rows || !rows->Active())
    throw quorix::Error("La ventana no tiene datos abiertos para hacer una gráfica.");
  return *rows;
}

// Runs one entry point: what it throws is shown, and gives -1.
template <typename F>
int Run(void* connection, F body) {
  // Comes before the prompt because a message box needs a QApplication; this -1 is therefore
  // silent.
  if (!connection || !QApplication::instance()) return -1;
  quorix::QtPrompt prompt;
  try {
    // The store lives only for this call, so body must be done with every window that uses it
    // before it returns.
    quorix::GraphStore store(*static_cast<quorix::SDCOMConnection*>(connection));
    return body(store, prompt);
  } catch (const std::exception& e) {
    // The function is found in namespace quorix through the type of prompt.
    ShowFailure(prompt, e, kCaption);
  }
  return -1;
}

int Managed(void* connection, const char16_t* programName,
            quorix::TFrmGraficasGuardadas::Modo modo) {
  // The window reads its list while it is constructed, so a failed read also ends in Run, as a
  // message and -1.
  return Run(connection, [&](quorix::GraphStore& store, quorix::IPrompt& prompt) {
    // The entry point carries no user: an edited graph keeps the user who saved it last.
    quorix::TFrmGraficasGuardadas window(store, Utf8(programName), {}, modo, prompt,
                                         QApplication::activeWindow());
    return window.exec() == QDialog::Accepted ? 0 : 1;
  });
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int FGenerarGrafica(uintptr_t, void* connection,
                                                                      void* dataSet,
                                                                      const char16_t* userCode,
                                                                      const char16_t* programName) {
  return Run(connection, [&](quorix::GraphStore& store, quorix::IPrompt& prompt) {
    auto window =
        quorix::NuevaGrafica(store, Rows(dataSet), Utf8(userCode), Utf8(programName), prompt);
    // The one-argument setParent would clear the window flags and embed the dialog in its parent;
    // passing its own flags keeps it a separate window.
    window->setParent(QApplication::activeWindow(), window->windowFlags());
    return window->exec() == QDialog::Accepted ? 0 : 1;
  });
}

extern "C" __attribute__((visibility("default"))) int FAbrirGraficaDinamica(
    uintptr_t, void* connection, int graphNumber, void* dataSet, const char16_t* programName) {
  return Run(connection, [&](quorix::GraphStore& store, quorix::IPrompt& prompt) {
    // Rows runs before the call it is an argument of, so a closed dataset is reported before the
    // graph is looked up.
    auto window =
        quorix::GraficaGuardada(store, graphNumber, Rows(dataSet), Utf8(programName), prompt);
    // The reason is already on screen, so nothing is thrown for Run to show a second time.
    if (!window) return -1;
    window->setParent(QApplication::activeWindow(), window->windowFlags());
    // The result is dropped: this window has no saver, so having been shown is what counts as
    // success.
    window->exec();
    return 0;
  });
}

extern "C" __attribute__((visibility("default"))) int FEditarGraficaDinamica(
    uintptr_t, void* connection, const char16_t* programName) {
  return Managed(connection, programName, quorix::TFrmGraficasGuardadas::Modo::Editar);
}

extern "C" __attribute__((visibility("default"))) int FEliminarGraficaDinamica(
    uintptr_t, void* connection, const char16_t* programName) {
  return Managed(connection, programName, quorix::TFrmGraficasGuardadas::Modo::Eliminar);
}

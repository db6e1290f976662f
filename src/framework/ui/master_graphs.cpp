/*
 * Wires a form's chart button, menu items and saved-graph rows to functions looked up by name in a
 * helper library at run time. An action first fetches its export, then calls it with the form's
 * window handle, the main dataset's remote server and null-terminated UTF-16 texts. Generating,
 * editing and deleting end by reading the tool lists again, while opening a saved graph leaves
 * them as they are.
 */
#include "framework/ui/master_graphs.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>

#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/master/master_controller.h"
#include "framework/master/tool_lists.h"
#include "framework/report/dynamic_report_store.h"
#include "framework/ui/frm_forma_maestro.h"
#include "platform/error.h"
#include "platform/suite_library.h"
#include "platform/utf.h"
#include "session/application.h"

namespace quorix {
namespace {

// The library's exports (their arguments in order; texts null-terminated UTF-16).
using FGenerarGraficaFn = int (*)(uintptr_t application, void* connection, void* dataSet,
                                  const char16_t* user, const char16_t* program);
using FAbrirGraficaDinamicaFn = int (*)(uintptr_t application, void* connection, int number,
                                        void* dataSet, const char16_t* program);
using FManejarGraficasFn = int (*)(uintptr_t application, void* connection,
                                   const char16_t* program);

// Shows the wait cursor while it lives.
class WaitCursor {
 public:
  // Qt keeps override cursors on a stack, so instances may nest, but each push needs exactly one
  // pop. Copying is deleted because a copy's destructor would pop a cursor it had not pushed.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

MasterGraphs::MasterGraphs(TfrmFormaMaestro& form) : QObject(&form), form_(form) {
  setObjectName("MasterGraphs");
  if (auto* button = form.findChild<QToolButton*>("SpdBttnGraph"))
    connect(button, &QToolButton::clicked, this,
            [this] { Application().Guarded([this] { SpdBttnGraphClick(); }); });
  const std::pair<const char*, void (MasterGraphs::*)()> items[] = {
      {"MnuGraficasInsertar", &MasterGraphs::SpdBttnGraphClick},
      {"MnuGraficasEditar", &MasterGraphs::EditarGraficas},
      {"MnuGraficasEliminar", &MasterGraphs::EliminarGraficas}};
  // The init capture copies the member pointer into the lambda, which outlives both the loop and
  // the local table. A control that the form lacks is passed over.
  for (const auto& [name, action] : items)
    if (auto* item = form.findChild<QAction*>(name))
      connect(item, &QAction::triggered, this, [this, action = action] {
        Application().Guarded([this, action] { (this->*action)(); });
      });
  connect(&form, &TfrmFormaMaestro::ToolRowChosen, this,
          [this](TfrmFormaMaestro::ToolList list, const std::string& caption) {
            // The signal reports rows of every tool list, so the list is compared before the
            // caption is used.
            if (list == TfrmFormaMaestro::ToolList::Graphs) AbrirGrafica(caption);
          });
}

void* MasterGraphs::Export(const char* name) const {
  // The wait cursor covers loading and lookup only; it is gone before the returned function runs.
  WaitCursor wait;
  // Testing the library first keeps two failures apart: a missing library throws, a missing export
  // comes back as nullptr.
  if (!SuiteLibraryLoaded(library)) throw Error(kMissingLibrary);
  return SuiteLibrarySymbol(library, name);
}

void* MasterGraphs::Connection() const {
  SClientDataSet* main = form_.MainDataset();
  // The exports take an untyped pointer. RebuildGraphList casts it back to SDCOMConnection, so
  // RemoteServer() has to return exactly that class.
  return main ? static_cast<void*>(main->RemoteServer()) : nullptr;
}

void MasterGraphs::RebuildGraphList() {
  auto* connection = static_cast<SDCOMConnection*>(Connection());
  // Without a connection or a controller the menu keeps the lists it has.
  if (!connection || !form_.Controller()) return;
  WaitCursor wait;
  form_.ShowToolLists(ReadToolLists(*connection, form_.NombrePrograma));
}

void MasterGraphs::SpdBttnGraphClick() {
  // The cast is unchecked: FGenerarGraficaFn must match the export's real signature.
  auto generate = reinterpret_cast<FGenerarGraficaFn>(Export("FGenerarGrafica"));
  if (!generate) return;
  // The UTF-16 strings are named locals so that their c_str() pointers stay valid during the call.
  // Without a controller the user is an empty text.
  const std::u16string user =
      Utf8ToUtf16(form_.Controller() ? form_.Controller()->Session().user : std::string());
  const std::u16string program = Utf8ToUtf16(form_.NombrePrograma);
  generate(static_cast<uintptr_t>(form_.winId()), Connection(), form_.MainDataset(), user.c_str(),
           program.c_str());
  RebuildGraphList();
}

void MasterGraphs::AbrirGrafica(const std::string& caption) {
  auto open = reinterpret_cast<FAbrirGraficaDinamicaFn>(Export("FAbrirGraficaDinamica"));
  // The number is parsed after Export, so a missing library is reported even for a caption that
  // has no number.
  const std::optional<int> number = ReportNumberOfCaption(caption);
  if (!open || !number) return;
  const std::u16string program = Utf8ToUtf16(form_.NombrePrograma);
  open(static_cast<uintptr_t>(form_.winId()), Connection(), *number, form_.MainDataset(),
       program.c_str());
}

void MasterGraphs::EditarGraficas() {
  auto edit = reinterpret_cast<FManejarGraficasFn>(Export("FEditarGraficaDinamica"));
  if (!edit) return;
  const std::u16string program = Utf8ToUtf16(form_.NombrePrograma);
  edit(static_cast<uintptr_t>(form_.winId()), Connection(), program.c_str());
  RebuildGraphList();
}

void MasterGraphs::EliminarGraficas() {
  auto remove = reinterpret_cast<FManejarGraficasFn>(Export("FEliminarGraficaDinamica"));
  if (!remove) return;
  const std::u16string program = Utf8ToUtf16(form_.NombrePrograma);
  remove(static_cast<uintptr_t>(form_.winId()), Connection(), program.c_str());
  RebuildGraphList();
}

}  // namespace quorix

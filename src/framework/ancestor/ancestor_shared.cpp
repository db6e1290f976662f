/*
 * Keeps the library's shared state in one function-local static, built on the first call, and
 * maintains the export detail list inside it; adding creates the list when absent, removing does
 * not.
 */
#include "framework/ancestor/ancestor_shared.h"

#include "platform/text.h"

namespace quorix {

AncestorShared& LibraryShared() {
  static AncestorShared shared;
  return shared;
}

void ExportarConDetalle_Agregar(TClientDataSet* aDataSet, const std::string& aTitulo,
                                TQDatasetToExportItem::NotifyEvent aOnBeforeExport) {
  // A reference to the shared pointer itself, so the assignment below stores the new list in the
  // shared state.
  auto& list = LibraryShared().exportList;
  if (!list) list = std::make_unique<TQDatasetToExportList>();
  list->Add(aDataSet, Trim(aTitulo), std::move(aOnBeforeExport));
}

void ExportarConDetalle_Eliminar(TClientDataSet* aDataSet) {
  auto& list = LibraryShared().exportList;
  if (!list) return;
  if (const int index = list->IndexOf(aDataSet); index >= 0) list->Delete(index);
}

}  // namespace quorix

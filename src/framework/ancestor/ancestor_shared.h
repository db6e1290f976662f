#pragma once
// The state every client form of the library shares: the registry of shared components (the
// master form creates it and frees it) and the export detail list (created on the first
// registration, freed by the master form).

#include <memory>

#include "framework/ancestor/dataset_to_export.h"
#include "framework/ancestor/list_components.h"

namespace quorix {

class TClientDataSet;

struct AncestorShared {
  std::unique_ptr<TQListComponents> registry;
  std::unique_ptr<TQDatasetToExportList> exportList;
};

// The one instance of the library.
AncestorShared& LibraryShared();

// Registers a detail dataset for the export, creating the list on first use (title trimmed).
void ExportarConDetalle_Agregar(TClientDataSet* aDataSet, const std::string& aTitulo,
                                TQDatasetToExportItem::NotifyEvent aOnBeforeExport = {});
// Removes and frees the item of the dataset; nothing when there is none.
void ExportarConDetalle_Eliminar(TClientDataSet* aDataSet);

}  // namespace quorix

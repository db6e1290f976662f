#pragma once
// The detail datasets of a window built on its definition, registered in the export detail list
// so that "&Exportar a Excel" offers them by their titles.

#include <vector>

namespace quorix {

class SClientDataSet;
class TfrmFormaMaestro;
struct WindowDefinition;

// Makes a dataset for every detail of `window` (owned by the form, following the current record
// of its main dataset, which must be bound) and registers it for the export; the form takes them
// out of the list when it goes. Returns the datasets in the definition's order.
std::vector<SClientDataSet*> AddWindowDetails(TfrmFormaMaestro& form,
                                              const WindowDefinition& window);

}  // namespace quorix

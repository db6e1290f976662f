#pragma once
// The maintenance windows of this library, entered in the catalogue the host opens them from.
// Each concrete window adds its factory here.

#include "framework/logic/maintenance_windows.h"

namespace quorix {

// Registers every maintenance window of the library: "frmFormaMaestro", the bare master form,
// and "frmIgVaria", the management variables.
void RegisterMaintenanceWindows(MaintenanceWindows& windows);

}  // namespace quorix

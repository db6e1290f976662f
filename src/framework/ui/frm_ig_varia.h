#pragma once
// TfrmIgVaria: the maintenance window of the management variables (IG_VARIA) of the current
// company: the catalogue's definition "frmIgVaria" on the defined window.

#include "framework/ui/frm_defined_window.h"

namespace quorix {

class TfrmIgVaria : public TfrmDefinedWindow {
 public:
  static constexpr const char* kName = "frmIgVaria";
  explicit TfrmIgVaria(const MaintenanceWindowContext* context = nullptr, QWidget* parent = nullptr)
      : TfrmDefinedWindow(*FindWindowDefinition(kName), context, parent) {}

  SClientDataSet& QryIgVaria() { return MainQuery(); }
};

}  // namespace quorix

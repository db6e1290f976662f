#pragma once
// TfrmIgVaria: the maintenance window of the management variables (IG_VARIA) of the current
// company, on the master form: the grid of the variables and a form view of labelled edits.

#include "data/s_client_dataset.h"
#include "framework/ui/frm_forma_maestro.h"

namespace quorix {

class TfrmIgVaria : public TfrmFormaMaestro {
  Q_OBJECT

 public:
  static constexpr const char* kName = "frmIgVaria";
  explicit TfrmIgVaria(const MaintenanceWindowContext* context = nullptr,
                       QWidget* parent = nullptr);
  ~TfrmIgVaria() override;

  SClientDataSet& QryIgVaria() { return qryIgVaria_; }

 private:
  SClientDataSet qryIgVaria_{"QryIgVaria"};
};

}  // namespace quorix

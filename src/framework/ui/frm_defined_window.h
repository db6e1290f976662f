#pragma once
// TfrmDefinedWindow: a maintenance window of the catalogue built from its WindowDefinition, on
// the master form: the grid of its main dataset (titled with the definition's labels) and a form
// view of one labelled edit per field of the definition.

#include "data/s_client_dataset.h"
#include "framework/logic/window_definitions.h"
#include "framework/ui/frm_forma_maestro.h"

namespace quorix {

class TfrmDefinedWindow : public TfrmFormaMaestro {
  Q_OBJECT

 public:
  // `window` must outlive the form (the catalogue's definitions do).
  explicit TfrmDefinedWindow(const WindowDefinition& window,
                             const MaintenanceWindowContext* context = nullptr,
                             QWidget* parent = nullptr);
  ~TfrmDefinedWindow() override;

  const WindowDefinition& Definition() const { return window_; }
  // The main dataset, named after the definition ("QryIgVaria").
  SClientDataSet& MainQuery() { return query_; }

 private:
  const WindowDefinition& window_;
  SClientDataSet query_;
};

}  // namespace quorix

/*
 * Builds a maintenance window from its entry in the window definitions: the dataset is prepared
 * and bound first, then the form view gets a labelled edit for each defined field.
 */
#include "framework/ui/frm_ig_varia.h"

#include <QFormLayout>
#include <QLabel>

#include "components/qbe/tq_sdb_qbe.h"
#include "framework/logic/window_definitions.h"
#include "session/application.h"
#include "widgets/ui/db_edit.h"

namespace quorix {

TfrmIgVaria::TfrmIgVaria(const MaintenanceWindowContext* context, QWidget* parent)
    : TfrmFormaMaestro(context, parent) {
  setObjectName(kName);
  const WindowDefinition& window = *FindWindowDefinition(kName);
  setWindowTitle(QString::fromUtf8(window.title));
  NombrePrograma = kName;
  // The company tag is passed as a function, so it is read when called rather than fixed here.
  PrepareWindowDataset(window, qryIgVaria_, [] { return Application().Tag(); });
  BindMainDataset(&qryIgVaria_);
  DBQbe1().Tag = 1;  // the statement has its WHERE clause

  auto* layout = new QFormLayout(FormView());
  for (const WindowField& l : window.fields) {
    auto* edit = new TDBEdit(dtsFrm(), l.field, FormView());
    edit->OnError = [](const std::exception& e) { Application().HandleException(e); };
    auto* label = new QLabel(QString::fromUtf8(l.label), FormView());
    label->setBuddy(edit);
    layout->addRow(label, edit);
  }
}

// Runs while the derived members still exist, before the base class is destroyed.
TfrmIgVaria::~TfrmIgVaria() { ReleaseMainDataset(); }

}  // namespace quorix

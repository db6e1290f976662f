#include "framework/ui/frm_defined_window.h"

#include <QFormLayout>
#include <QLabel>

#include "components/qbe/tq_sdb_qbe.h"
#include "framework/ui/data_binding.h"
#include "framework/ui/window_details.h"
#include "platform/failure_text.h"
#include "session/application.h"
#include "widgets/ui/db_edit.h"

namespace quorix {

TfrmDefinedWindow::TfrmDefinedWindow(const WindowDefinition& window,
                                     const MaintenanceWindowContext* context, QWidget* parent)
    : TfrmFormaMaestro(context, parent), window_(window), query_(window.dataset) {
  setObjectName(window.name);
  setWindowTitle(QString::fromUtf8(window.title));
  NombrePrograma = window.name;
  PrepareWindowDataset(
      window, query_, [] { return Application().Tag(); }, [this] { return AuditorColumns(); });
  BindMainDataset(&query_);
  AddWindowDetails(*this, window);
  DBQbe1().Tag = window.statementHasWhere ? 1 : 0;
  DBQbe1().PermiteFiltro = window.employeeFilters;

  auto* layout = new QFormLayout(FormView());
  for (const WindowField& f : window.fields) {
    auto* edit = new TDBEdit(dtsFrm(), f.field, FormView());
    // A data control of the field: its label takes the field's translation.
    SetDataBinding(edit, &dtsFrm(), f.field);
    // A text the field refuses (no number) is said in a message box titled with the window.
    edit->OnError = [this](const std::exception& e) {
      ShowFailure(Application().Prompt(), e, windowTitle().toStdString());
    };
    auto* label = new QLabel(QString::fromUtf8(f.label), FormView());
    label->setBuddy(edit);
    layout->addRow(label, edit);
  }
}

// query_ is a member of this class and is destroyed before the base destructor runs, so the grid
// and the edits must let go of it here.
TfrmDefinedWindow::~TfrmDefinedWindow() { ReleaseMainDataset(); }

}  // namespace quorix

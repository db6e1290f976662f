/*
 * Connects the export menu entries and toolbar buttons of a master form to the export logic in
 * MasterExports. A click goes through Run, which builds fresh services and a chooser, and the
 * action then collects the form's datasets with Source. ConnectMasterExports creates the wiring
 * object as a child of the form, and Of finds it again by name. A window may set its own
 * statement, level names or datasets on it before an export.
 */
#include "framework/ui/master_exports.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "data/s_client_dataset.h"
#include "framework/ancestor/ancestor_shared.h"
#include "framework/export/tree_level_names.h"
#include "framework/master/master_controller.h"
#include "framework/ui/frm_excelex.h"
#include "framework/ui/frm_forma_maestro.h"
#include "platform/prompt.h"
#include "session/application.h"

namespace quorix {

MasterExportsWiring::MasterExportsWiring(TfrmFormaMaestro& form)
    : QObject(&form),
      form_(form),
      cdsTmpExpExcel_(std::make_unique<SClientDataSet>("CdsTmpExpExcel")) {
  setObjectName("MasterExports");
  cdsTmpExpExcel_->ProviderName = "DtsPTemporal";
  cdsTmpExpExcel_->AutoApply = false;
}

MasterExportsWiring::~MasterExportsWiring() = default;

// Depends on the object name given in the constructor; the two must stay the same.
MasterExportsWiring* MasterExportsWiring::Of(const TfrmFormaMaestro& form) {
  return form.findChild<MasterExportsWiring*>("MasterExports", Qt::FindDirectChildrenOnly);
}

// A window's own dataset named after the program wins and is returned as it is. Otherwise the
// temporary one is used, on the controller's connection if there is a controller, else on the main
// dataset's, else on none.
TClientDataSet& MasterExportsWiring::ExportDataSet() {
  cdsTmpExpExcel_->Close();
  cdsTmpExpExcel_->SetName(form_.NombrePrograma);
  // The temporary dataset has just been given the program's name, so it must be left out or it
  // would match itself and skip the connection set below.
  for (SClientDataSet* own : ownDataSets_)
    if (own && own != cdsTmpExpExcel_.get() && own->Name() == form_.NombrePrograma) return *own;
  SClientDataSet* main = form_.MainDataset();
  cdsTmpExpExcel_->SetRemoteServer(form_.Controller() ? &form_.Controller()->Connection()
                                   : main             ? main->RemoteServer()
                                                      : nullptr);
  return *cdsTmpExpExcel_;
}

// Gathered anew for each export, so it reflects the datasets and permissions of that moment. The
// export dataset is passed as a function and is only prepared if the export asks for it.
MasterExportSource MasterExportsWiring::Source() {
  MasterExportSource source;
  source.main = form_.MainDataset();
  source.details = LibraryShared().exportList.get();
  source.exportSql = &gStSqlExcel;
  source.exportDataSet = [this]() -> TClientDataSet& { return ExportDataSet(); };
  source.userType = form_.Controller() ? form_.Controller()->Permissions().userType : "C";
  // Level names set by the window take precedence; the default needs a controller for its
  // connection, and without one they stay unset.
  if (levelNames) {
    source.levelNames = levelNames;
  } else if (form_.Controller()) {
    source.levelNames =
        TreeLevelNamesEvent(form_.Controller()->Connection(), [] { return Application().Tag(); });
  }
  return source;
}

ExportServices MasterExportsWiring::Services() {
  ExportServices services;
  services.files = &Application().FileDialog();
  services.progress = &Application().Progress();
  services.shell = &form_.Shell();
  // Qt stacks override cursors, so each call with true needs one with false.
  services.hourglass = [](bool on) {
    if (on) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  };
  services.programName = form_.NombrePrograma;
  return services;
}

// Reports any standard exception to the application and returns false, so nothing of that kind
// escapes into Qt's signal handling. The services are declared first and thus outlive the chooser
// and the exports that receive them.
template <typename Action>
bool MasterExportsWiring::Run(Action action) {
  try {
    const ExportServices services = Services();
    ExcelexChooser chooser(services, &form_);
    MasterExports exports(Application().Prompt(), chooser, services);
    return action(exports);
  } catch (const std::exception& e) {
    Application().HandleException(e);
    return false;
  }
}

bool MasterExportsWiring::SpBExcelClick() {
  // Source is called inside the action, so a failure while collecting the datasets is also caught
  // by Run.
  return Run([this](MasterExports& e) { return e.SpBExcelClick(Source()); });
}

bool MasterExportsWiring::spAccessExportClick() {
  return Run([this](MasterExports& e) { return e.spAccessExportClick(Source()); });
}

bool MasterExportsWiring::Texto1Click() {
  return Run([this](MasterExports& e) { return e.Texto1Click(Source()); });
}

bool MasterExportsWiring::MnuIExportXMLClick() {
  return Run([this](MasterExports& e) { return e.MnuIExportXMLClick(Source()); });
}

// Call it once per form: a second call would add another wiring and run each export twice. Entries
// are recognised by exact caption, accelerator mark included, so it must run while the menu still
// has its Spanish texts.
void ConnectMasterExports(TfrmFormaMaestro& form) {
  auto* wiring = new MasterExportsWiring(form);
  for (QAction* top : form.MMnFrm()->actions()) {
    if (top->text() != "E&xportar" || !top->menu()) continue;
    for (QAction* item : top->menu()->actions()) {
      const QString text = item->text();
      if (text == "Texto") {
        item->setObjectName("Texto1");
        // The wiring is the context object, so the connection ends when it is destroyed.
        QObject::connect(item, &QAction::triggered, wiring, [wiring] { wiring->Texto1Click(); });
      } else if (text == "XML") {
        item->setObjectName("MnuIExportXML");
        QObject::connect(item, &QAction::triggered, wiring,
                         [wiring] { wiring->MnuIExportXMLClick(); });
      } else if (text == "&Exportar a Excel") {
        item->setObjectName("MnuExportarExcel");
        QObject::connect(item, &QAction::triggered, wiring, [wiring] { wiring->SpBExcelClick(); });
      } else if (text == "Exportar a MS Acces&s") {
        item->setObjectName("MnuExportarAccess");
        QObject::connect(item, &QAction::triggered, wiring,
                         [wiring] { wiring->spAccessExportClick(); });
      }
    }
  }
  // The buttons run the same methods as the menu entries; a form without them is left as it is.
  if (auto* b = form.findChild<QToolButton*>("SpExportaExcel"))
    QObject::connect(b, &QToolButton::clicked, wiring, [wiring] { wiring->SpBExcelClick(); });
  if (auto* b = form.findChild<QToolButton*>("spAccessExport"))
    QObject::connect(b, &QToolButton::clicked, wiring, [wiring] { wiring->spAccessExportClick(); });
}

}  // namespace quorix

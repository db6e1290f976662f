#include "framework/ui/master_reports.h"

#include "data/s_client_dataset.h"
#include "framework/master/helper_libraries.h"
#include "framework/master/master_controller.h"
#include "framework/master/tool_lists.h"
#include "framework/report/dynamic_report_store.h"
#include "framework/ui/frm_forma_maestro.h"
#include "framework/ui/master_tool_wiring.h"
#include "framework/ui/report/tfrm_editar_drepo.h"
#include "framework/ui/report/tfrm_eliminar_drepo.h"
#include "framework/ui/report/tfrm_ud_repor.h"
#include "platform/utf.h"
#include "session/application.h"

namespace quorix {

namespace {

// The exports of libQOpManRepo.so: the session the report manager works in, then its window.
using SetReportSessionFn = int (*)(void* connection, const char16_t* userCode, int company);
using MostrarPantallaFn = void (*)();

// The form's session as the report windows take it; nothing before the first showing.
struct FormSession {
  SDCOMConnection* connection = nullptr;
  SClientDataSet* rows = nullptr;
  int company = 0;
  bool auditor = false;
  std::string title, formName, user, program;
};

FormSession SessionOf(const TfrmFormaMaestro& form) {
  FormSession s;
  MasterController* controller = form.Controller();
  if (!controller || !form.MainDataset()) return s;
  s.connection = &controller->Connection();
  s.rows = form.MainDataset();
  s.company = Application().Tag();
  s.auditor = controller->Permissions().auditor;
  s.title = form.windowTitle().toStdString();
  s.formName = form.objectName().toStdString();
  s.user = controller->Session().user;
  s.program = form.NombrePrograma;
  return s;
}

void Prepare(TFrmUDRepor& window, const FormSession& s) {
  window.IniciarReporteDinamico(*s.connection, s.company, *s.rows, s.auditor, s.title, s.formName,
                                s.user, s.program);
}

}  // namespace

MasterReports::MasterReports(TfrmFormaMaestro& form) : QObject(&form), form_(form) {
  WireControl(form, "SpdBttnReportes", this, [this] { SpdBttnReportesClick(); });
  WireControl(form, "MnuReportesInsertar", this, [this] { SpdBttnReportesClick(); });
  WireControl(form, "MnuReportesEditar", this, [this] { EditarReporteDinamicos1Click(); });
  WireControl(form, "MnuReportesEliminar", this, [this] { EliminarReportesDinamicos1Click(); });
  WireControl(form, "GenerarReportes1", this, [this] { GenerarReportes1Click(); });
  WireToolRows(form, TfrmFormaMaestro::ToolList::Reports, this,
               [this](const std::string& caption) { ClickReporteDinamico(caption); });
}

void MasterReports::SpdBttnReportesClick() {
  Application().Guarded([this] {
    const FormSession s = SessionOf(form_);
    if (!s.connection) return;
    bool created = false;
    {
      TFrmUDRepor window(Application().Prompt(), &form_);
      Prepare(window, s);
      window.CargarCampos(*s.rows);
      window.exec();
      created = window.Controller().ReportCreated();
    }  // the main dataset's position and controls are back
    if (created) RebuildReportsMenu();
  });
}

void MasterReports::ClickReporteDinamico(const std::string& caption) {
  Application().Guarded([this, &caption] {
    const FormSession s = SessionOf(form_);
    const std::optional<int> number = ReportNumberOfCaption(caption);
    if (!s.connection || !number) return;
    TFrmUDRepor window(Application().Prompt(), &form_);
    Prepare(window, s);
    window.AbrirReporteDinamico(*number);
  });
}

void MasterReports::EditarReporteDinamicos1Click() {
  Application().Guarded([this] {
    const FormSession s = SessionOf(form_);
    if (!s.connection) return;
    {
      TFrmEditarDRepo window(Application().Prompt(), &form_);
      window.EditarReporteDinamico(*s.connection, *s.rows, s.title, s.formName, s.user, s.program,
                                   s.company);
    }
    RebuildReportsMenu();
  });
}

void MasterReports::EliminarReportesDinamicos1Click() {
  Application().Guarded([this] {
    const FormSession s = SessionOf(form_);
    if (!s.connection) return;
    bool deleted = false;
    {
      TFrmEliminarDRepo window(Application().Prompt(), &form_);
      // The session password is not needed: the server knows the logged-in session.
      window.EliminarReporteDinamico(*s.connection, s.company, deleted, s.title, s.formName, "",
                                     s.user, s.program);
    }
    if (deleted) RebuildReportsMenu();
  });
}

void MasterReports::RebuildReportsMenu() {
  const FormSession s = SessionOf(form_);
  if (!s.connection) return;
  form_.ShowToolLists(ReadToolLists(*s.connection, s.program));
}

void MasterReports::GenerarReportes1Click() {
  Application().Guarded([this] {
    const FormSession s = SessionOf(form_);
    if (auto set = reinterpret_cast<SetReportSessionFn>(HelperLibraryExport(
            HelperLibraries().reports, "SetReportSession", kNoLibreriaReportes));
        set && s.connection) {
      const std::u16string user = Utf8ToUtf16(s.user);
      set(s.connection, user.c_str(), s.company);
    }
    if (auto show = reinterpret_cast<MostrarPantallaFn>(
            HelperLibraryExport(HelperLibraries().reports, "MostrarPantalla", kNoLibreriaReportes)))
      show();
  });
}

}  // namespace quorix

/*
 * Connects the form's report and print controls to the report windows, to a printable list of the
 * main dataset and to the report manager in a helper library. The click handlers run inside
 * Application().Guarded, and those that need the form's connection and rows take a new snapshot
 * through SessionOf. The page setup is kept in paper_ and used by later previews and prints, while
 * shown_ points at the list report only as long as one is on display. After a window that may have
 * changed the saved reports, the form's tool lists are read again.
 */
#include "framework/ui/master_reports.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "data/s_client_dataset.h"
#include "framework/master/helper_libraries.h"
#include "framework/master/master_controller.h"
#include "framework/master/tool_lists.h"
#include "framework/report/dynamic_report_store.h"
#include "framework/report/generated_template.h"
#include "framework/ui/frm_forma_maestro.h"
#include "framework/ui/master_tool_wiring.h"
#include "framework/ui/report/report_page_setup.h"
#include "framework/ui/report/report_preview.h"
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
  // Both pointers are borrowed and are set together in SessionOf, so a connection that is not null
  // means rows is not null either. Callers rely on this and test only the connection.
  SDCOMConnection* connection = nullptr;
  SClientDataSet* rows = nullptr;
  int company = 0;
  bool auditor = false;
  std::string title, formName, user, program, dateFormat;
};

FormSession SessionOf(const TfrmFormaMaestro& form) {
  FormSession s;
  MasterController* controller = form.Controller();
  // The controller and the main dataset must both exist; with either one missing the empty session
  // goes back and its connection stays null.
  if (!controller || !form.MainDataset()) return s;
  s.connection = &controller->Connection();
  s.rows = form.MainDataset();
  s.company = Application().Tag();
  s.auditor = controller->Permissions().auditor;
  s.title = form.windowTitle().toStdString();
  s.formName = form.objectName().toStdString();
  s.user = controller->Session().user;
  s.program = form.NombrePrograma;
  s.dateFormat = controller->gStFormatoFecha();
  return s;
}

// The list report a preview or a print shows, for as long as it shows it.
class Showing {
 public:
  Showing(const DynamicReportPaper*& slot, const DynamicReportPaper* paper) : slot_(slot) {
    slot_ = paper;
  }
  // Clears the slot on every way out, exceptions included. It resets to null and not to an earlier
  // value, so two showings on one slot must not overlap.
  ~Showing() { slot_ = nullptr; }
  Showing(const Showing&) = delete;
  Showing& operator=(const Showing&) = delete;

 private:
  const DynamicReportPaper*& slot_;
};

// Dereferences connection and rows, so callers must have checked the session first.
void Prepare(TFrmUDRepor& window, const FormSession& s) {
  window.IniciarReporteDinamico(*s.connection, s.company, *s.rows, s.auditor, s.title, s.formName,
                                s.user, s.program);
}

}  // namespace

// As a child of the form, the object is deleted with it. Buttons and menu entries for the same
// action share one handler; a row of the Reports list passes its caption, which is where the
// report number comes from.
MasterReports::MasterReports(TfrmFormaMaestro& form) : QObject(&form), form_(form) {
  WireControl(form, "SpdBttnReportes", this, [this] { SpdBttnReportesClick(); });
  WireControl(form, "MnuReportesInsertar", this, [this] { SpdBttnReportesClick(); });
  WireControl(form, "MnuReportesEditar", this, [this] { EditarReporteDinamicos1Click(); });
  WireControl(form, "MnuReportesEliminar", this, [this] { EliminarReportesDinamicos1Click(); });
  WireControl(form, "GenerarReportes1", this, [this] { GenerarReportes1Click(); });
  WireToolRows(form, TfrmFormaMaestro::ToolList::Reports, this,
               [this](const std::string& caption) { ClickReporteDinamico(caption); });
  WireControl(form, "spbPreview", this, [this] { spbPreviewClick(); });
  WireControl(form, "PresentacionPreliminar1", this, [this] { spbPreviewClick(); });
  WireControl(form, "PrepararPagina1", this, [this] { PrepararPaginaClick(); });
  WireControl(form, "Imprimir1", this, [this] { ImprimirClick(); });
  WireControl(form, "spbReporte", this, [this] { ImprimirClick(); });
}

MasterReports::~MasterReports() = default;

QPrinter& MasterReports::Printer() {
  // Made on first use and then kept, so the settings accepted in one print dialog are the starting
  // point of the next.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

const ReportLayout* MasterReports::ListReportLayout() const {
  return shown_ ? &shown_->Layout() : nullptr;
}

std::unique_ptr<DynamicReportPaper> MasterReports::MakeListReport() const {
  const FormSession s = SessionOf(form_);
  // Null here means that the form has no session yet; callers must test for it or rule it out
  // beforehand.
  if (!s.connection) return nullptr;
  ReportSession session;
  session.user = s.user;
  session.program = s.program;
  session.formTitle = s.title;
  session.company = s.company;
  // An empty format leaves the initial value of ReportSession in place.
  if (!s.dateFormat.empty()) session.dateFormat = s.dateFormat;
  // Until a page setup has been accepted, paper_ is empty and ListReport receives a null page.
  const ReportTemplate report = ListReport(*s.rows, s.auditor, paper_ ? &*paper_ : nullptr);
  return std::make_unique<DynamicReportPaper>(report, *s.connection, session, *s.rows);
}

void MasterReports::spbPreviewClick() {
  Application().Guarded([this] {
    const std::unique_ptr<DynamicReportPaper> paper = MakeListReport();
    if (!paper) return;
    // Declared after paper and so destroyed before it: shown_ is null again by the time the report
    // it pointed to is freed.
    const Showing showing(shown_, paper.get());
    MakeReportPreview(paper->Layout(), &form_)->exec();
  });
}

void MasterReports::PrepararPaginaClick() {
  Application().Guarded([this] {
    // Opens with the page accepted last time, or with the first page of the starting template,
    // which must therefore have one. Cancelling leaves paper_ unchanged.
    ReportPageSetup dialog(paper_ ? *paper_ : StartingTemplate().pages.front(), &form_);
    if (dialog.exec() == QDialog::Accepted) paper_ = dialog.Page();
  });
}

void MasterReports::ImprimirClick() {
  Application().Guarded([this] {
    // Tested before the print dialog, so the user is not asked to choose a printer for nothing.
    // MakeListReport returns null only without a connection, so this test also covers the use of
    // paper below.
    if (!SessionOf(form_).connection) return;
    QPrintDialog dialog(&Printer(), &form_);
    if (dialog.exec() != QDialog::Accepted) return;
    const std::unique_ptr<DynamicReportPaper> paper = MakeListReport();
    const Showing showing(shown_, paper.get());
    PrintReport(paper->Layout(), Printer());
  });
}

void MasterReports::SpdBttnReportesClick() {
  Application().Guarded([this] {
    const FormSession s = SessionOf(form_);
    if (!s.connection) return;
    // Lives outside the block because the window must be destroyed before the menu is rebuilt,
    // while its result is still needed afterwards.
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
    // A caption that yields no report number makes the click do nothing.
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
    // No result is taken from the edit window, so the menu is rebuilt after each normal return,
    // even if nothing was edited.
    RebuildReportsMenu();
  });
}

void MasterReports::EliminarReportesDinamicos1Click() {
  Application().Guarded([this] {
    const FormSession s = SessionOf(form_);
    if (!s.connection) return;
    // Passed to the window to be filled in; if it is still false afterwards, the lists are not
    // read from the server again.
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
  // Reads the lists for the form's program and hands the whole result to the form.
  form_.ShowToolLists(ReadToolLists(*s.connection, s.program));
}

void MasterReports::GenerarReportes1Click() {
  Application().Guarded([this] {
    const FormSession s = SessionOf(form_);
    // The export arrives as an untyped address, so SetReportSessionFn must match the library's
    // real signature; the compiler cannot check it. The session has to be set before the window
    // opens below, and this step is skipped when the export or the connection is missing.
    if (auto set = reinterpret_cast<SetReportSessionFn>(HelperLibraryExport(
            HelperLibraries().reports, "SetReportSession", kNoLibreriaReportes));
        set && s.connection) {
      // A named string keeps the buffer behind c_str() alive for the whole call.
      const std::u16string user = Utf8ToUtf16(s.user);
      set(s.connection, user.c_str(), s.company);
    }
    // Does not depend on the step above: the window is shown even when no session was passed on,
    // and a null export shows nothing.
    if (auto show = reinterpret_cast<MostrarPantallaFn>(
            HelperLibraryExport(HelperLibraries().reports, "MostrarPantalla", kNoLibreriaReportes)))
      show();
  });
}

}  // namespace quorix

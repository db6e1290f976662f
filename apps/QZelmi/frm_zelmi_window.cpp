/*
 * Wraps the panel form so that the session can drive it through IPanelWindow. The constructor
 * joins the form to its data source and its chart actions, and the other methods pass company
 * choices, showing and closing on to it. Session and application are held by reference and must
 * outlive the window.
 */
#include "frm_zelmi_window.h"

#include "framework/ui/window_language.h"
#include "host/zelmi_session.h"
#include "panel/ui/chart_panel_link.h"
#include "panel/ui/frm_zelmi.h"
#include "session/application.h"
#include "widgets/ui/qx_cmb_codigo.h"

namespace quorix::plugin {

FrmZelmiWindow::FrmZelmiWindow(TApplication& app, TDtmZelmiSession& session)
    : session_(session),
      source_(session, app, session.Sesion().gStNombProg,
              [&session](int index) { return session.Sesion().HostArgument(index); }),
      form_(std::make_unique<TFrmZelmi>(source_)) {
  form_->SetPrompt(&app.Prompt());
  // "C&omparar" charts the ticked rows; "&Ver Indicadores" launches the web graph with the
  // session's user and the current company.
  ConectarGraficas(
      *form_,
      GraficasSesion{
          [&session]() -> IAppServer& { return session.DCOMCnction().AppServer(); },
          [&session] {
            // Read at each call, not once at construction, so a later change of company is picked
            // up.
            const SessionStart& s = session.Sesion();
            return SesionGrafica{s.gStCodiUsua, s.gStPassUsua, s.gStCodiEmpr(), s.gStTipoUsuario};
          },
          &shell_, &app.Prompt()});
}

// Defined here because the unique_ptr needs the complete TFrmZelmi to delete it, and the header
// only declares that class.
FrmZelmiWindow::~FrmZelmiWindow() = default;

void FrmZelmiWindow::SetCompanies(const std::vector<std::string>& codes,
                                  const std::vector<std::string>& names) {
  TQxCmbCodigo* box = form_->CBEmpresas();
  box->clear();
  box->SetCodigos({});
  // Stops at the shorter list: three codes with two names give two rows. The name is passed first
  // and the code second.
  for (size_t i = 0; i < codes.size() && i < names.size(); ++i) {
    box->AddItem(QString::fromStdString(names[i]), QString::fromStdString(codes[i]));
  }
}

std::vector<std::string> FrmZelmiWindow::CompanyCodes() const {
  std::vector<std::string> codes;
  for (const QString& c : form_->CBEmpresas()->Codigos()) codes.push_back(c.toStdString());
  return codes;
}

void FrmZelmiWindow::SelectCompany(int index) { form_->CBEmpresas()->setCurrentIndex(index); }

int FrmZelmiWindow::SelectedCompany() const { return form_->CBEmpresas()->currentIndex(); }

void FrmZelmiWindow::ShowModal() {
  // The panel speaks the user's language when the user has one and the service answers.
  // So do the texts it sets while it runs.
  language_.Translate(*form_, session_.DCOMCnction(), session_.Sesion().gStCodiUsua,
                      TDtmZelmiSession::kNombProg);
  // Set before exec(), which returns only once the panel is closed. The callback uses language_,
  // which outlives form_ because it is declared before it.
  form_->SetTranslation([this](const std::string& text) { return language_.Text(text); });
  form_->exec();
}

void FrmZelmiWindow::Close() { form_->close(); }

// Qt creates the native window on winId() if there is none yet, so this also works before the
// panel is shown.
uintptr_t FrmZelmiWindow::WindowHandle() const { return static_cast<uintptr_t>(form_->winId()); }

std::unique_ptr<IPanelWindow> MakeFrmZelmi(TApplication& app, TDtmZelmiSession& session) {
  return std::make_unique<FrmZelmiWindow>(app, session);
}

}  // namespace quorix::plugin

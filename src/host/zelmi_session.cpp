/*
 * Runs a panel session from its start to the modal window, and stops early when the start or the
 * company list reports failure.
 */
#include "host/zelmi_session.h"

#include "session/application.h"

namespace quorix {

// The base is built before start_, so the user reader captures this and must not be called until
// start_ exists.
TDtmZelmiSession::TDtmZelmiSession(TApplication& app, const LaunchParams& launch,
                                   SessionServices services, PanelWindowFactory panels)
    : TDtmZelmi(
          SessionReaders{[&app] { return app.Tag(); }, [this] { return start_.gStCodiUsua; }}),
      app_(app),
      start_(app, launch, std::move(services), DCOMCnction()),
      panels_(std::move(panels)) {}

TDtmZelmiSession::~TDtmZelmiSession() { FreePanel(); }

void TDtmZelmiSession::FreePanel() {
  if (!panel_) return;
  panel_->Close();
  panel_.reset();
}

void TDtmZelmiSession::DataModuleCreate() {
  if (!start_.Open(kNombProg)) return;
  panel_ = panels_(app_, *this);
  if (!start_.FillCompanies(*panel_)) return;
  start_.SelectCompany(*panel_);
  panel_->ShowModal();
}

}  // namespace quorix

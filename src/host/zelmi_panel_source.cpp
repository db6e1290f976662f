/*
 * Connects the panel to the application and session objects, which it holds by reference, so both
 * must outlive it; a company change is written to both so that they agree.
 */
#include "host/zelmi_panel_source.h"

#include "session/application.h"
#include "host/zelmi_session.h"

namespace quorix {

ZelmiPanelSource::ZelmiPanelSource(TApplication& app, TDtmZelmiSession& session)
    : DtmZelmiPanelSource(session, session.Sesion().gStNombProg,
                          [&session](int index) { return session.Sesion().HostArgument(index); }),
      app_(app),
      session_(session) {}

int ZelmiPanelSource::CodigoEmpresa() const { return app_.Tag(); }

void ZelmiPanelSource::SetCodigoEmpresa(int code) {
  app_.SetTag(code);
  session_.SetCodEmpr(code);
}

}  // namespace quorix

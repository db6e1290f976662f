#include "host/zelmi_panel_source.h"

#include "host/application.h"
#include "host/session_start.h"

namespace quorix {

ZelmiPanelSource::ZelmiPanelSource(TApplication& app, TDtmZelmiSession& session)
    : DtmZelmiPanelSource(session, session.gStNombProg,
                          [&session](int index) { return session.HostArgument(index); }),
      app_(app),
      session_(session) {}

int ZelmiPanelSource::CodigoEmpresa() const { return app_.Tag(); }

void ZelmiPanelSource::SetCodigoEmpresa(int code) {
  app_.SetTag(code);
  session_.SetCodEmpr(code);
}

}  // namespace quorix

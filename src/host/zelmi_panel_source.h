#pragma once
// ZelmiPanelSource: the panel window's view of the session module. It is the engine module's
// panel source with the session's program name and host command line; the current company lives
// in the application's tag, and the session module keeps a copy for the calculation.

#include "panel/logic/dtm_zelmi_source.h"

namespace quorix {

class TApplication;
class TDtmZelmiSession;

class ZelmiPanelSource : public DtmZelmiPanelSource {
 public:
  ZelmiPanelSource(TApplication& app, TDtmZelmiSession& session);

  int CodigoEmpresa() const override;
  void SetCodigoEmpresa(int code) override;

 private:
  TApplication& app_;
  TDtmZelmiSession& session_;
};

}  // namespace quorix

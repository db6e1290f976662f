#pragma once
// DtmZelmiPanelSource: the panel's view of the engine's data module TDtmZelmi: its two
// statements, its getters and calculation run, the server methods on its connection and its
// user. The current company is the application object's, the one owner the module reads too.
// The program name and the host's command line come from whoever starts the session.

#include <functional>
#include <string>

#include "engine/dtm_zelmi.h"
#include "panel/logic/panel_source.h"

namespace quorix {

class TApplication;

class DtmZelmiPanelSource : public IPanelSource {
 public:
  // `parametroHost` answers ParamStr of the host process; the platform's ParamStr when empty.
  // The module and the application object must outlive the source.
  DtmZelmiPanelSource(TDtmZelmi& dtm, TApplication& app, std::string programa,
                      std::function<std::string(int)> parametroHost = {});

  DataPacket AbrirVariables(const std::string& statement) override;
  DataPacket AbrirIndicadores(const std::string& statement) override;
  Variant GetValorVariable(const std::string& code, const std::string& which) override;
  Variant GetValorIndicador(const std::string& code, const std::string& which) override;
  Variant GetValorOnLine(const std::string& type, const std::string& code,
                         const std::string& which) override;
  void BeginLoad(bool onLine) override;
  void EndLoad() override;
  void CalcularDatos() override;
  int EjecutarSQL(Variant& input, Variant& output, std::string& error) override;
  void ActualizarSalidas(std::string& program) override;
  int CodigoEmpresa() const override;
  void SetCodigoEmpresa(int code) override;
  std::string CodigoUsuario() const override;
  std::string NombrePrograma() const override;
  std::string ParametroHost(int index) const override;

  // Opens a dataset with a statement and returns its fields and rows.
  static DataPacket Abrir(SClientDataSet& dataset, const std::string& statement);

 private:
  TDtmZelmi& dtm_;
  TApplication& app_;
  std::string programa_;
  std::function<std::string(int)> parametroHost_;
};

}  // namespace quorix

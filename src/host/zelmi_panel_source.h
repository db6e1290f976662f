#pragma once
// ZelmiPanelSource: the panel window's view of the session module: its two statements, value
// getters and calculation run, the server methods it calls, the session user and program, the
// application-wide company and the host's command line.

#include "panel/panel_source.h"

namespace quorix {

class TApplication;
class TDtmZelmiSession;
class SClientDataSet;

class ZelmiPanelSource : public IPanelSource {
 public:
  ZelmiPanelSource(TApplication& app, TDtmZelmiSession& session);

  DataPacket AbrirVariables(const std::string& statement) override;
  DataPacket AbrirIndicadores(const std::string& statement) override;
  Variant GetValorVariable(const std::string& code, const std::string& which) override;
  Variant GetValorIndicador(const std::string& code, const std::string& which) override;
  Variant GetValorOnLine(const std::string& type, const std::string& code,
                         const std::string& which) override;
  void CalcularDatos() override;
  int EjecutarSQL(Variant& input, Variant& output, std::string& error) override;
  void ActualizarSalidas(std::string& program) override;
  // The company lives in the application's tag; the session module keeps a copy for the
  // calculation.
  int CodigoEmpresa() const override;
  void SetCodigoEmpresa(int code) override;
  std::string CodigoUsuario() const override;
  std::string NombrePrograma() const override;
  std::string ParametroHost(int index) const override;

 private:
  static DataPacket Abrir(SClientDataSet& dataset, const std::string& statement);

  TApplication& app_;
  TDtmZelmiSession& session_;
};

}  // namespace quorix

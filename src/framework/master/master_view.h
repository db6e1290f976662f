#pragma once
// IMasterView: what the decisions of a maintenance window ask of its window. The master form
// implements it; the tests record it.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/master/master_permissions.h"

namespace quorix {

class IMasterView {
 public:
  virtual ~IMasterView() = default;

  // The buttons the main navigator shows, and whether its edit button is enabled.
  virtual void MostrarBotones(NavigatorButtons buttons) = 0;
  virtual void HabilitarEditar(bool enabled) = 0;
  // Automatic editing of the grid's data source.
  virtual void EdicionAutomatica(bool on) = 0;
  // The query button; print and preview, charts, dynamic reports, Word merge and both exports.
  virtual void HabilitarConsulta(bool enabled) = 0;
  virtual void HabilitarImpresion(bool enabled) = 0;
  // "Borrado en Grupo" / "Actualizacion en Grupo" and their "Log Registro" / "Log General".
  virtual void MenusGrupo(bool deleteRecord, bool deleteStatement, bool updateRecord, bool updateStatement) = 0;
  // The three audit columns ("act_usua", "act_hora", "act_esta") added to the grid.
  virtual void ColumnasAuditor() = 0;

  // The company combo: codes and names in parallel, then the chosen entry.
  virtual void LlenarEmpresas(const std::vector<std::string>& codes, const std::vector<std::string>& names) = 0;
  virtual void SeleccionarEmpresa(int index) = 0;

  // The status panels: the first (record count), the company's short name, the user, the
  // program, their colour (the user's own company or another), the engine panel's colour.
  virtual void PanelRegistros(const std::string& text) = 0;
  virtual void PanelEmpresa(const std::string& text) = 0;
  virtual void PanelUsuario(const std::string& text) = 0;
  virtual void PanelPrograma(const std::string& text) = 0;
  virtual void ColorPaneles(bool ownCompany) = 0;
  virtual void ColorMotor(uint32_t storedColor) = 0;
  // The menu's connection line.
  virtual void LineaConexion(const std::string& text) = 0;
  // "Var&Flags" is enabled exactly when the program has variable codes.
  virtual void HabilitarVarFlags(bool enabled) = 0;
};

}  // namespace quorix

#pragma once
// IMasterView: what the decisions of a maintenance window ask of its window. The master form
// implements it; the tests record it. NullMasterView shows nothing, for runs without a window.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/master/master_permissions.h"
#include "framework/master/tool_lists.h"

namespace quorix {

class IMasterView {
 public:
  virtual ~IMasterView() = default;

  // The buttons the main navigator shows, and whether its edit button is enabled.
  virtual void ShowNavigatorButtons(NavigatorButtons buttons) = 0;
  virtual void EnableEditButton(bool enabled) = 0;
  // Automatic editing of the grid's data source.
  virtual void SetAutoEdit(bool on) = 0;
  // The query button; print and preview, charts, dynamic reports, Word merge and both exports.
  virtual void EnableQuery(bool enabled) = 0;
  virtual void EnablePrint(bool enabled) = 0;
  // "Borrado en Grupo" / "Actualizacion en Grupo" and their "Log Registro" / "Log General".
  virtual void ShowGroupMenus(bool deleteRecord, bool deleteStatement, bool updateRecord,
                              bool updateStatement) = 0;
  // The three audit columns ("act_usua", "act_hora", "act_esta") added to the grid.
  virtual void AddAuditorColumns() = 0;

  // The company combo: codes and names in parallel, then the chosen entry.
  virtual void FillCompanies(const std::vector<std::string>& codes,
                             const std::vector<std::string>& names) = 0;
  virtual void SelectCompany(int index) = 0;

  // The status panels: the first (record count), the company's short name, the user, the
  // program, their colour (the user's own company or another), the engine panel's colour.
  virtual void ShowRecordCount(const std::string& text) = 0;
  virtual void ShowCompanyName(const std::string& text) = 0;
  virtual void ShowUser(const std::string& text) = 0;
  virtual void ShowProgram(const std::string& text) = 0;
  virtual void PaintStatusPanels(bool ownCompany) = 0;
  virtual void PaintEnginePanel(uint32_t storedColor) = 0;
  // The menu's connection line.
  virtual void ShowConnectionLine(const std::string& text) = 0;
  // "Var&Flags" is enabled exactly when the program has variable codes.
  virtual void EnableVarFlags(bool enabled) = 0;
  // The rows of the tools menu's reports, graphs, Word and rules submenus, after their fixed items.
  virtual void ShowToolLists(const ToolLists& lists) = 0;
};

class NullMasterView : public IMasterView {
 public:
  void ShowNavigatorButtons(NavigatorButtons) override {}
  void EnableEditButton(bool) override {}
  void SetAutoEdit(bool) override {}
  void EnableQuery(bool) override {}
  void EnablePrint(bool) override {}
  void ShowGroupMenus(bool, bool, bool, bool) override {}
  void AddAuditorColumns() override {}
  void FillCompanies(const std::vector<std::string>&, const std::vector<std::string>&) override {}
  void SelectCompany(int) override {}
  void ShowRecordCount(const std::string&) override {}
  void ShowCompanyName(const std::string&) override {}
  void ShowUser(const std::string&) override {}
  void ShowProgram(const std::string&) override {}
  void PaintStatusPanels(bool) override {}
  void PaintEnginePanel(uint32_t) override {}
  void ShowConnectionLine(const std::string&) override {}
  void EnableVarFlags(bool) override {}
  void ShowToolLists(const ToolLists&) override {}
};

}  // namespace quorix

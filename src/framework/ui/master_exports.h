#pragma once
// The export actions of the master form: the "E&xportar" menu's "Texto", "XML", "&Exportar a
// Excel" and "Exportar a MS Acces&s", and the toolbar's SpExportaExcel and spAccessExport.
// MasterExports decides; this object gives it the form's datasets and the desktop's dialogs.

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "framework/export/master_export_actions.h"

namespace quorix {

class ExcelexChooser;
class SClientDataSet;
class TfrmFormaMaestro;

class MasterExportsWiring : public QObject {
  Q_OBJECT

 public:
  // A child of the form; the form's menu entries and buttons call it.
  explicit MasterExportsWiring(TfrmFormaMaestro& form);
  ~MasterExportsWiring() override;
  // The form's, nullptr before ConnectMasterExports.
  static MasterExportsWiring* Of(const TfrmFormaMaestro& form);

  // The window's own select list for the spreadsheet export (empty: the rows as shown).
  std::string gStSqlExcel;
  // The export dataset of the export statement, on the form's connection.
  SClientDataSet& CdsTmpExpExcel() { return *cdsTmpExpExcel_; }
  // A remote dataset of the window; one named after the program is the export dataset in place
  // of CdsTmpExpExcel (a derived window supplies its own this way). Not owned.
  void AddOwnDataSet(SClientDataSet* dataSet) { ownDataSets_.push_back(dataSet); }
  // The level names and codes of an export dataset's record; unset: the organisational tree of
  // the form's connection in the current company.
  LevelNamesEvent levelNames;

  bool SpBExcelClick();
  bool spAccessExportClick();
  bool Texto1Click();
  bool MnuIExportXMLClick();

 private:
  MasterExportSource Source();
  ExportServices Services();
  TClientDataSet& ExportDataSet();
  template <typename Action>
  bool Run(Action action);

  TfrmFormaMaestro& form_;
  std::unique_ptr<SClientDataSet> cdsTmpExpExcel_;
  std::vector<SClientDataSet*> ownDataSets_;
};

// Makes the form's MasterExportsWiring and connects the menu entries and the two buttons to it.
void ConnectMasterExports(TfrmFormaMaestro& form);

}  // namespace quorix

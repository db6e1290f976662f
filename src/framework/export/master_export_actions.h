#pragma once
// The export actions of a maintenance window, without its widgets: "&Exportar a Excel" (with
// the registered detail datasets and the window's own export statement), "Exportar a MS
// Acces&s", "Texto" and "XML". The window supplies its datasets and the desktop's dialogs.

#include <functional>
#include <string>

#include "framework/export/export_chooser.h"
#include "framework/export/export_datasets.h"

namespace quorix {

class IPrompt;
class TClientDataSet;
class TQDatasetToExportList;

// What the window exports from.
struct MasterExportSource {
  TClientDataSet* main = nullptr;                  // the main dataset
  const TQDatasetToExportList* details = nullptr;  // the export detail list; nullptr: none
  std::string* exportSql = nullptr;                // gStSqlExcel; nullptr: none
  // CdsTmpExpExcel, asked for when an export statement is set: the window closes it, names it
  // after the program, or gives its own remote dataset of that name.
  std::function<TClientDataSet&()> exportDataSet;
  std::string userType;        // "C", "D" or "A"
  LevelNamesEvent levelNames;  // the organisational tree's level names
};

class MasterExports {
 public:
  MasterExports(IPrompt& prompt, IExportChooser& chooser, ExportServices services)
      : prompt_(prompt), chooser_(chooser), services_(std::move(services)) {}

  // The spreadsheet export: the option chooser "Exportar a Excel" when details are registered
  // ("Exportación estándar" and their titles; cancel ends), then the chooser on the chosen
  // dataset, or, with an export statement, on CdsTmpExpExcel opened for it (closed at the end).
  // The export statement is restored however the action ends. False when nothing was exported.
  bool SpBExcelClick(const MasterExportSource& source);
  // The desktop-database export of the main dataset.
  bool spAccessExportClick(const MasterExportSource& source);
  // The main dataset's rows as tab-separated text.
  bool Texto1Click(const MasterExportSource& source);
  // The main dataset as a client dataset's XML data packet.
  bool MnuIExportXMLClick(const MasterExportSource& source);

  // The option chooser's title and its first option.
  static constexpr const char* kOptionCaption = "Exportar a Excel";
  static constexpr const char* kStandardExport = "Exportación estándar";

 private:
  IPrompt& prompt_;
  IExportChooser& chooser_;
  ExportServices services_;
};

}  // namespace quorix

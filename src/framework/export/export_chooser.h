#pragma once
// The decisions of the export field chooser (TFrmExcelex): its two lists filled from a dataset by
// the user's type and the kind of file, its caption, and what OK does with the chosen fields.

#include <functional>
#include <string>
#include <vector>

#include "framework/export/export_fields.h"
#include "framework/report/field_chooser.h"

namespace quorix {

class IClock;
class IFileDialog;
class IProgress;
class IShell;
class TDataSet;

// What an export needs of the desktop: the save dialog, the progress window with its stop
// button, the handler that opens the workbook, the busy cursor, and the program and clock that
// name a workbook.
struct ExportServices {
  IFileDialog* files = nullptr;  // required by every export that asks for a file
  IProgress* progress = nullptr;
  IShell* shell = nullptr;                   // opens the workbook; nullptr: left closed
  std::function<void(bool busy)> hourglass;  // on before the work, off after it
  std::string programName;                   // names the workbook
  const IClock* clock = nullptr;             // the time in its name; nullptr: the system's
};

// The busy cursor for the life of the scope.
class HourglassScope {
 public:
  explicit HourglassScope(const ExportServices& services) : hourglass_(services.hourglass) {
    if (hourglass_) hourglass_(true);
  }
  ~HourglassScope() {
    if (hourglass_) hourglass_(false);
  }
  HourglassScope(const HourglassScope&) = delete;
  HourglassScope& operator=(const HourglassScope&) = delete;

 private:
  const std::function<void(bool)>& hourglass_;
};

class ExcelexController {
 public:
  // The available list from the fields `target` offers `userType` (display label as text, field
  // name as code, in field order); the chosen list empty.
  void Fill(const TDataSet& dataSet, const std::string& userType, ExportTarget target);
  ExportTarget Target() const { return target_; }
  // "Quorix HCM - Exportar Excel" or "Quorix HCM - Exportar MS Access".
  std::string Caption() const;

  // The two lists and the moves of the four buttons and the double clicks.
  FieldChooser& Fields() { return fields_; }
  const FieldChooser& Fields() const { return fields_; }
  // The codes of the chosen list, in their order.
  std::vector<std::string> ChosenCodes() const;

  // OK: the chosen fields of every row of `dataSet` are exported. The workbook is saved where
  // the user says (the documents folder with the program's name and the time proposed) and then
  // opened; the desktop database asks for its file. Returns false when the user cancelled the
  // dialog or stopped the export (no file is left). Throws Error("No ha seleccionado campos para
  // Exportar.") when no chosen field can be exported, and what the writers throw.
  bool Accept(TDataSet& dataSet, const ExportServices& services) const;

 private:
  ExportTarget target_ = ExportTarget::Spreadsheet;
  FieldChooser fields_;
};

// The chooser shown modally: fills its lists from `dataSet`, and on OK exports the chosen fields
// (ExcelexController::Accept). False when the user cancelled or nothing was written.
class IExportChooser {
 public:
  virtual ~IExportChooser() = default;
  // The spreadsheet export.
  virtual bool PStGn_CamposExp(TDataSet& dataSet, const std::string& pStTipoUsuario) = 0;
  // The desktop-database export.
  virtual bool AccessExport(TDataSet& dataSet, const std::string& pStTipoUsuario) = 0;
};

}  // namespace quorix

/*
 * Turns the user's choice of fields into an exported file. Fill sets the target and the available
 * list, the user moves fields to the chosen one, and Accept resolves those codes against the
 * dataset, asks for a path and runs the writer for the target. Fill must come before Accept, as
 * both depend on the same stored target.
 */
#include "framework/export/export_chooser.h"

#include <optional>

#include "data/dataset.h"
#include "framework/export/q_access_export.h"
#include "framework/export/xlsx_export.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/file_dialog.h"
#include "platform/shell.h"

namespace quorix {

void ExcelexController::Fill(const TDataSet& dataSet, const std::string& userType,
                             ExportTarget target) {
  target_ = target;
  std::vector<ChooserEntry> entries;
  for (const TField* f : OfferedExportFields(dataSet, userType, target))
    entries.push_back({f->DisplayLabel(), f->FieldName()});
  // A new chooser drops the fields chosen in an earlier use.
  fields_ = FieldChooser();
  fields_.SetAvailable(std::move(entries));
}

std::string ExcelexController::Caption() const {
  return target_ == ExportTarget::Spreadsheet ? "Quorix HCM - Exportar Excel"
                                              : "Quorix HCM - Exportar MS Access";
}

std::vector<std::string> ExcelexController::ChosenCodes() const {
  std::vector<std::string> codes;
  for (const ChooserEntry& e : fields_.Chosen()) codes.push_back(e.code);
  return codes;
}

bool ExcelexController::Accept(TDataSet& dataSet, const ExportServices& services) const {
  const std::vector<std::string> codes = ChosenCodes();
  const std::vector<const TField*> fields = ChosenExportFields(dataSet, codes, target_);
  // Checked before the dialog opens, so the user is not asked for a file when there is nothing to
  // export.
  if (fields.empty()) throw Error("No ha seleccionado campos para Exportar.");
  if (!services.files) throw Error("No hay diálogo de archivos para exportar.");

  if (target_ == ExportTarget::Spreadsheet) {
    const TDateTime now = services.clock ? services.clock->Now() : SystemClock().Now();
    const std::optional<std::filesystem::path> file =
        services.files->SaveFile(XlsxSaveRequest(DefaultXlsxPath(services.programName, now)));
    if (!file) return false;
    bool complete = false;
    {
      // The inner block ends the busy cursor before the workbook is opened, also when the export
      // throws.
      HourglassScope busy(services);
      complete = ExportToXlsx(dataSet, fields, *file, services.progress);
    }
    // A stopped export returns false and opens nothing; without a shell the workbook is still
    // written and the result is true.
    if (complete && services.shell) services.shell->OpenDocument(file->string());
    return complete;
  }

  const std::optional<std::filesystem::path> file =
      services.files->SaveFile(TQAccessExport::SaveRequest());
  if (!file) return false;
  HourglassScope busy(services);
  TQAccessExport exporter;
  // This writer takes the codes and the dataset; the resolved fields serve here only for the check
  // above.
  exporter.SetCampos(codes);
  exporter.SetDataSet(&dataSet);
  return exporter.ExportarDataSet(*file, services.progress);
}

}  // namespace quorix

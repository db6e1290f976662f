#include "framework/export/export_datasets.h"

#include "data/client_dataset.h"
#include "framework/ancestor/dataset_to_export.h"
#include "framework/export/export_statement.h"
#include "framework/export/export_structure.h"
#include "platform/error.h"
#include "platform/failure_text.h"

namespace quorix {

void CheckExportDataSet(const TDataSet* dataSet) {
  if (!dataSet) throw Error("Debe establecer un dataset válido para exportar.");
  // The null test above must come first, as this line uses the dataset.
  if (!dataSet->Active() || dataSet->IsEmpty())
    throw Error("No ha seleccionado registros para Exportar.");
}

TClientDataSet& OpenDetailForExport(TQDatasetToExportItem& item, TClientDataSet& main) {
  TClientDataSet* detail = item.DataSet();
  if (!detail) throw Error("Debe establecer un dataset de detalle válido para exportar.");
  // Starts again from the captured text, so a second export does not wrap the statement left by
  // the first. The handler then runs before the wrapping, and a command text it sets is the one
  // used.
  detail->SetCommandText(item.SQLInicial());
  if (item.OnBeforeExport) item.OnBeforeExport(item);
  detail->SetCommandText(DetailExportStatement(detail->CommandText(), main.CommandText()));
  CopyParamsByName(main.Params(), detail->Params());
  detail->Open();
  return *detail;
}

void OpenExportStatement(TClientDataSet& exportDataSet, const TClientDataSet& source,
                         const std::string& exportSql, LevelNamesEvent levelNames) {
  try {
    exportDataSet.Close();
    exportDataSet.OnCalcFields = nullptr;
    exportDataSet.ClearFields();
    exportDataSet.ClearFieldDefs();

    exportDataSet.SetCommandText(ExportTestStatement(exportSql, source.CommandText()));
    CopyParamsByPosition(source.Params(), exportDataSet.Params());
    exportDataSet.Open();
    CheckNoBinaryFields(exportDataSet);
    exportDataSet.Close();

    exportDataSet.CreateFields();
    AddLevelFields(exportDataSet);
    if (HasAllLevelCodes(exportDataSet)) {
      exportDataSet.OnCalcFields = [levelNames](TDataSet& dataSet) {
        if (!levelNames)
          throw Error("El DataModule del Árbol de Nómina no ha sido asignado. Valide por favor.");
        levelNames(dataSet);
      };
    }
    TakeSourceFieldProperties(exportDataSet, source);

    exportDataSet.SetCommandText(ExportRowsStatement(exportSql, source.CommandText()));
    exportDataSet.Open();
    if (exportDataSet.IsEmpty()) throw Error("No se han encontrado registros para exportar.");
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw Error(std::string("Error al Exportar a Excel: ") + FailureText(e));
  }
}

}  // namespace quorix

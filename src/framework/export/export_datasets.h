#pragma once
// The datasets the spreadsheet export reads besides the main dataset as it stands: a registered
// detail dataset under the main statement's condition and order, and the dataset a form's own
// export statement opens with the condition and order of the dataset it stands for.

#include <functional>
#include <string>

namespace quorix {

class TClientDataSet;
class TDataSet;
class TQDatasetToExportItem;

// Throws Error("Debe establecer un dataset válido para exportar.") without a dataset, and
// Error("No ha seleccionado registros para Exportar.") when it is closed or has no records.
void CheckExportDataSet(const TDataSet* dataSet);

// Opens the detail dataset of `item` for export: its statement back to the item's initial one,
// the item's OnBeforeExport, then the main statement's condition (as "AND" when the detail
// statement has a condition) and order appended on new lines, and every param the main dataset
// has by name copied over. Throws Error("Debe establecer un dataset de detalle válido para
// exportar.") when the item has no dataset, and what the open throws.
TClientDataSet& OpenDetailForExport(TQDatasetToExportItem& item, TClientDataSet& main);

// Computes the level names and codes of the current record of the export dataset (the
// organisational tree module does; the caller supplies the connection, the record's "RMT_NIVE"
// and the company).
using LevelNamesEvent = std::function<void(TDataSet& exportDataSet)>;

// Opens `exportDataSet` on the form's export statement for the rows of `source`: the structure is
// learnt with the test statement (the params of `source` copied by position), blobs are refused,
// persistent fields are made with the level-name fields, the data fields take the labels and
// formats of `source`, and the rows statement is opened. When all seven level codes are there,
// `levelNames` computes the level fields of every record. Every failure is raised as
// Error("Error al Exportar a Excel: " + its message), among them "No se han encontrado registros
// para exportar." for no rows; a record whose level names are asked for without `levelNames`
// fails with "El DataModule del Árbol de Nómina no ha sido asignado. Valide por favor.".
void OpenExportStatement(TClientDataSet& exportDataSet, const TClientDataSet& source,
                         const std::string& exportSql, LevelNamesEvent levelNames);

}  // namespace quorix

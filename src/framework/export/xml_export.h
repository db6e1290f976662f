#pragma once
// The XML export: a dataset's rows as a client dataset's XML data packet, written row by row, that
// TClientDataSet::LoadFromFile reads back.

#include <filesystem>

#include "framework/export/export_rows.h"
#include "platform/file_dialog.h"

namespace quorix {

class TDataSet;

// Writes every data field of every row the dataset shows (in the order shown), with the key
// fields of its primary index (replacing `file` only once complete). Returns false when the user
// stopped the export (no file is left); throws Error when the file cannot be written.
bool ExportToXml(TDataSet& dataSet, const std::filesystem::path& file,
                 IProgress* progress = nullptr);

// What the save dialog asks: "*.xml" files ("Archivos XML"), default extension "xml".
FileRequest XmlSaveRequest();

}  // namespace quorix

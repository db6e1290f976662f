#pragma once
// The spreadsheet export: the chosen fields of every row of a dataset to a new xlsx workbook,
// written in constant memory (the rows go straight to the file).

#include <filesystem>
#include <string>
#include <vector>

#include "framework/export/export_rows.h"
#include "platform/date_time.h"
#include "platform/file_dialog.h"

namespace quorix {

class TDataSet;
class TField;

// Writes a header row of display labels, then one row per dataset row: numbers as numbers,
// dates and date-times as real dates with a date format, Booleans as Booleans, texts as strings
// (cut at the 32,767 characters a cell holds); Null cells stay blank. Column widths follow the
// fields' display widths. Rows beyond a worksheet's `rowsPerSheet` (header included; Excel's
// 1,048,576 unless told) continue on further worksheets "NAME (2)", ..., each with the header. The
// file appears only when complete. Returns false when the user stopped the export (no file is
// left); throws Error when the file cannot be written.
inline constexpr int kXlsxRowsPerSheet = 1048576;
bool ExportToXlsx(TDataSet& dataSet, const std::vector<const TField*>& fields,
                  const std::filesystem::path& file, IProgress* progress = nullptr,
                  int rowsPerSheet = kXlsxRowsPerSheet);

// Where a workbook is saved unless the user picks another file: the documents folder, with the
// program's name and the time ("QZelmi_20240506_070809.xlsx"; characters a file name cannot hold
// become "_").
std::filesystem::path DefaultXlsxPath(const std::string& programName, TDateTime now);

// What the save dialog asks: an xlsx workbook, default extension "xlsx", proposing `proposed`
// (its folder and name).
FileRequest XlsxSaveRequest(const std::filesystem::path& proposed);

// The progress window of the spreadsheet export.
ExportProgressText XlsxProgressText();

}  // namespace quorix

#pragma once
// The text export: every row of the dataset as one line of the values of the given fields
// separated by tabs, and nothing else (no header line: programs that read the file rely on its
// shape).
//
// The file is UTF-8 without a byte-order mark; every line, the last one included, ends with a
// line feed (LF), as text files do on this platform. Values are written as their plain text
// (dates and date-times in ISO 8601, numbers with a '.' decimal point, Null as nothing); a tab,
// carriage return or line feed inside a value becomes a blank, so that every row stays one line
// of as many columns as fields.

#include <filesystem>
#include <vector>

#include "framework/export/export_rows.h"
#include "platform/file_dialog.h"

namespace quorix {

class TDataSet;
class TField;

// Writes the file (replacing `file` only once complete). Returns false when the user stopped the
// export (no file is left); throws Error when the file cannot be written.
bool ExportToText(TDataSet& dataSet, const std::vector<const TField*>& fields,
                  const std::filesystem::path& file, IProgress* progress = nullptr);

// What the save dialog asks: "*.txt" files, default extension "txt".
FileRequest TextSaveRequest();

}  // namespace quorix

/*
 * Writes dataset rows as tab-separated lines to a temporary path, and commits the result only
 * after the last row is written and the stream has closed without error. ForEachExportRow drives
 * the loop and tells when the user stopped it.
 */
#include "framework/export/text_export.h"

#include <fstream>
#include <string>

#include "data/dataset.h"
#include "framework/export/export_file.h"
#include "platform/error.h"

namespace quorix {

namespace {

constexpr char kSeparator = '\t';
constexpr char kLineEnd = '\n';

// Appends the text with its tabs and line breaks as blanks.
void AppendCell(std::string& line, const std::string& text) {
  // Characters are replaced one by one, so "a\r\nb" becomes "a", two blanks and "b".
  for (char c : text) line += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
}

}  // namespace

FileRequest TextSaveRequest() {
  FileRequest request;
  request.filters = {{"Texto", "*.txt"}};
  request.defaultExtension = "txt";
  return request;
}

bool ExportToText(TDataSet& dataSet, const std::vector<const TField*>& fields,
                  const std::filesystem::path& file, IProgress* progress) {
  // Declared before the stream, so on an early return or a throw the stream is closed before this
  // object is destroyed.
  ExportFile out(file);
  std::ofstream stream(out.TemporaryPath(), std::ios::binary | std::ios::trunc);
  if (!stream) throw Error("Cannot create file \"" + file.string() + "\"");
  std::string line;
  auto writeLine = [&] {
    line += kLineEnd;
    stream.write(line.data(), static_cast<std::streamsize>(line.size()));
    line.clear();
  };
  const bool complete = ForEachExportRow(
      dataSet, progress, {"Quorix HCM - Exportar Texto", "Exportando texto, espere por favor."},
      [&](int row) {
        for (size_t i = 0; i < fields.size(); ++i) {
          if (i) line += kSeparator;
          AppendCell(line, fields[i]->TextOf(dataSet.RowValue(row, *fields[i])));
        }
        writeLine();
      });
  if (!complete) return false;
  // Stream errors are sticky, so the single check after closing, which flushes the buffer, also
  // catches a write that failed inside the loop. It has to come before Commit.
  stream.close();
  if (!stream) throw Error("Cannot write file \"" + file.string() + "\"");
  out.Commit();
  return true;
}

}  // namespace quorix

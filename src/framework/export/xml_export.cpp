/*
 * Writes a dataset's data fields and rows as an XML packet. The field definitions and primary key
 * names are collected first, because XmlPacketWriter takes them at construction; rows then follow
 * from ForEachExportRow. Finish, close, the stream test and Commit must come in that order.
 */
#include "framework/export/xml_export.h"

#include <fstream>
#include <vector>

#include "data/dataset.h"
#include "data/xml_packet_writer.h"
#include "framework/export/export_file.h"
#include "platform/error.h"

namespace quorix {

FileRequest XmlSaveRequest() {
  FileRequest request;
  request.filters = {{"Archivos XML", "*.xml"}};
  request.defaultExtension = "xml";
  return request;
}

bool ExportToXml(TDataSet& dataSet, const std::filesystem::path& file, IProgress* progress) {
  std::vector<const TField*> fields;
  std::vector<FieldDef> defs;
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    const TField& f = dataSet.Fields(i);
    if (!f.IsDataField()) continue;
    // Built from the field itself as a fallback; a definition of the same name in the dataset
    // replaces it.
    FieldDef def{f.FieldName(), f.DataType(), f.Size()};
    for (const FieldDef& source : dataSet.FieldDefs())
      if (source.name == f.FieldName()) def = source;
    // Both vectors grow together, since the writer is later given a value by the index its field
    // has here.
    fields.push_back(&f);
    defs.push_back(def);
  }
  std::vector<std::string> keys;
  // Without a primary index the key list stays empty.
  if (const TIndexDef* primary = dataSet.IndexDefs().PrimaryIndex()) keys = primary->FieldList();

  ExportFile out(file);
  std::ofstream stream(out.TemporaryPath(), std::ios::binary | std::ios::trunc);
  if (!stream) throw Error("Cannot create file \"" + file.string() + "\"");
  XmlPacketWriter writer(stream, std::move(defs), keys);
  const bool complete = ForEachExportRow(
      dataSet, progress, {"Quorix HCM - Exportar XML", "Exportando XML, espere por favor."},
      [&](int row) {
        writer.BeginRow();
        for (size_t i = 0; i < fields.size(); ++i)
          writer.Value(i, dataSet.RowValue(row, *fields[i]));
        writer.EndRow();
      });
  if (!complete) return false;
  writer.Finish();
  stream.close();
  if (!stream) throw Error("Cannot write file \"" + file.string() + "\"");
  out.Commit();
  return true;
}

}  // namespace quorix

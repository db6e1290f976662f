// qz export NAME|--sql STATEMENT --db PATH|--server H:P --user U --company N
//           --format xlsx|sqlite|txt|xml --out FILE [--fields A,B,...] [--detail K]
// Exports the rows of a maintenance window's main dataset (NAME, e.g. frmBiEmple), of its detail
// K (title or number, following the window's first record) or of a statement, as the windows'
// export menu writes them for the session's user: the chosen fields (by default every field the
// chooser offers that user; the audit columns only to an auditor) to a workbook or a SQLite
// database, the text export's fields (every data field; the audit columns only for an auditor)
// to a tab-separated text file, or the data packet to XML. --fields takes only fields the
// chooser (for text, the text export) offers the user; any other is refused by name. The file
// appears only when complete.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client_login.h"
#include "commands.h"
#include "data/s_client_dataset.h"
#include "framework/ancestor/dataset_to_export.h"
#include "framework/export/export_datasets.h"
#include "framework/export/export_fields.h"
#include "framework/export/q_access_export.h"
#include "framework/export/text_export.h"
#include "framework/export/xlsx_export.h"
#include "framework/export/xml_export.h"
#include "framework/logic/window_definitions.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qz {
namespace {

std::vector<std::string> SplitNames(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
    names.push_back(quorix::Trim(list.substr(start, comma - start)));
  names.push_back(quorix::Trim(list.substr(start)));
  return names;
}

std::vector<std::string> NamesOf(const std::vector<const quorix::TField*>& fields) {
  std::vector<std::string> names;
  for (const quorix::TField* f : fields) names.push_back(f->FieldName());
  return names;
}

}  // namespace

int Export(const Args& args) {
  ClientOptions client;
  std::string sql, format, out, fieldList, windowName, detailKey;
  CommandLine line(
      "export", "usage: qz export NAME|--sql STATEMENT --db PATH|--server H:P --user U --company N "
                "--format xlsx|sqlite|txt|xml --out FILE [--fields A,B,...] [--detail K]");
  AddClientOptions(line, client);
  line.Option("--sql", sql);
  line.Option("--format", format);
  line.Option("--out", out);
  line.Option("--fields", fieldList);
  line.Option("--detail", detailKey);
  line.NameUnknownOptions(true);
  line.Parse(args);
  if (line.Operands().size() > 1)
    throw quorix::Error("qz export: unknown option " + line.Operands()[1]);
  if (!line.Operands().empty()) windowName = line.Operands()[0];
  const bool known = format == "xlsx" || format == "sqlite" || format == "txt" || format == "xml";
  if (!client.Complete() || sql.empty() == windowName.empty() || out.empty() || !known ||
      (!detailKey.empty() && windowName.empty()))
    line.Refuse();
  const quorix::WindowDefinition* window = nullptr;
  const quorix::WindowDetail* detail = nullptr;
  if (!windowName.empty()) {
    window = quorix::FindWindowDefinition(windowName);
    if (!window) throw quorix::Error("qz export: there is no window " + windowName);
    if (!detailKey.empty()) {
      detail = quorix::FindWindowDetail(*window, detailKey);
      if (!detail)
        throw quorix::Error("qz export: the window " + windowName + " has no detail " + detailKey);
    }
  }

  ClientSession session;
  quorix::SDCOMConnection connection("DCOMCnction");
  session.Start(connection, client, "export");
  const std::string userType = UserTypeOf(session.answer);

  quorix::SClientDataSet main(window ? window->dataset : "QryExport");
  main.SetRemoteServer(&connection);
  main.AutoApply = false;
  if (window) {
    const int company = client.company;
    const bool auditor = userType == "A";
    quorix::PrepareWindowDataset(
        *window, main, [company] { return company; }, [auditor] { return auditor; });
  } else {
    main.ProviderName = "DtsPTemporal";
    main.SetCommandText(sql);
  }
  main.Open();

  // A detail is opened as the export menu opens it: from its first statement, under the main
  // statement's condition and order, with the main params by name.
  quorix::SClientDataSet detailRows(detail ? detail->dataset : "");
  quorix::TQDatasetToExportItem item;
  if (detail) {
    quorix::CheckExportDataSet(&main);
    detailRows.AutoApply = false;
    quorix::PrepareWindowDetail(*detail, detailRows, main);
    item.SetDataSet(&detailRows);
    item.SetTitulo(detail->title);
    quorix::OpenDetailForExport(item, main);
  }
  quorix::SClientDataSet& ds = detail ? detailRows : main;
  quorix::CheckExportDataSet(&ds);

  const auto target =
      format == "sqlite" ? quorix::ExportTarget::Database : quorix::ExportTarget::Spreadsheet;
  const std::vector<const quorix::TField*> offered =
      format == "txt" ? quorix::TextExportFields(ds, userType)
                      : quorix::OfferedExportFields(ds, userType, target);
  const std::vector<std::string> names =
      fieldList.empty() ? NamesOf(offered) : SplitNames(fieldList);
  for (const std::string& name : names) {
    const quorix::TField* field = ds.FindField(name);
    if (!field) throw quorix::Error("qz export: the statement has no field " + name);
    if (std::find(offered.begin(), offered.end(), field) == offered.end())
      throw quorix::Error("qz export: the field " + name + " is not offered to this user");
  }
  const std::vector<const quorix::TField*> fields = quorix::ChosenExportFields(ds, names, target);

  if (format == "xlsx") {
    quorix::ExportToXlsx(ds, fields, out);
  } else if (format == "txt") {
    quorix::ExportToText(ds, fields, out);
  } else if (format == "xml") {
    quorix::ExportToXml(ds, out);
  } else {
    quorix::TQAccessExport exporter;
    exporter.SetDataSet(&ds);
    exporter.SetCampos(names);
    exporter.ExportarDataSet(out);
  }
  std::printf("%d\n", ds.RecordCount());
  return 0;
}

}  // namespace qz

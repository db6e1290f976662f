#include "framework/export/master_export_actions.h"

#include <optional>

#include "data/client_dataset.h"
#include "framework/ancestor/dataset_to_export.h"
#include "framework/export/text_export.h"
#include "framework/export/xml_export.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/file_dialog.h"
#include "platform/prompt.h"

namespace quorix {
namespace {

// Puts a string back as it stood however the scope ends.
class RestoreText {
 public:
  // A null pointer is allowed and makes both ends do nothing.
  explicit RestoreText(std::string* text) : text_(text), saved_(text ? *text : std::string()) {}
  ~RestoreText() {
    if (text_) *text_ = saved_;
  }
  RestoreText(const RestoreText&) = delete;
  RestoreText& operator=(const RestoreText&) = delete;

 private:
  std::string* text_;
  std::string saved_;
};

// Closes the export dataset however the scope ends.
class CloseAtEnd {
 public:
  explicit CloseAtEnd(TDataSet& dataSet) : dataSet_(dataSet) {}
  ~CloseAtEnd() { dataSet_.Close(); }
  CloseAtEnd(const CloseAtEnd&) = delete;
  CloseAtEnd& operator=(const CloseAtEnd&) = delete;

 private:
  TDataSet& dataSet_;
};

std::optional<std::filesystem::path> AskFile(const ExportServices& services,
                                             const FileRequest& request) {
  // A missing dialog is an error, while an empty answer from it makes the callers return false.
  if (!services.files) throw Error("No hay diálogo de archivos para exportar.");
  return services.files->SaveFile(request);
}

}  // namespace

bool MasterExports::SpBExcelClick(const MasterExportSource& source) {
  RestoreText keepStatement(source.exportSql);
  TClientDataSet* dataSet = source.main;
  if (source.details && source.details->Count() > 0) {
    std::vector<std::string> options = {kStandardExport};
    for (const std::string& title : source.details->Titulos()) options.push_back(title);
    const int chosen = prompt_.ChooseOption(kOptionCaption, options, 0);
    if (chosen < 0) return false;
    if (chosen > 0) {
      if (!source.main) throw Error("Debe establecer un dataset válido para exportar.");
      HourglassScope busy(services_);
      dataSet = &OpenDetailForExport(source.details->Items(chosen - 1), *source.main);
    }
  }
  CheckExportDataSet(dataSet);

  const std::string exportSql = source.exportSql ? *source.exportSql : std::string();
  if (exportSql.empty()) return chooser_.PStGn_CamposExp(*dataSet, source.userType);

  if (!source.exportDataSet) throw Error("Debe establecer un dataset válido para exportar.");
  TClientDataSet& exportDataSet = source.exportDataSet();
  CloseAtEnd closeExport(exportDataSet);
  {
    HourglassScope busy(services_);
    OpenExportStatement(exportDataSet, *dataSet, exportSql, source.levelNames);
  }
  try {
    return chooser_.PStGn_CamposExp(exportDataSet, source.userType);
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw Error(std::string("Error al Exportar a Excel: ") + FailureText(e));
  }
}

bool MasterExports::spAccessExportClick(const MasterExportSource& source) {
  if (!source.main || !source.main->Active() || source.main->IsEmpty())
    throw Error("No ha seleccionado registros para Exportar.");
  return chooser_.AccessExport(*source.main, source.userType);
}

bool MasterExports::Texto1Click(const MasterExportSource& source) {
  CheckExportDataSet(source.main);
  const std::optional<std::filesystem::path> file = AskFile(services_, TextSaveRequest());
  if (!file) return false;
  HourglassScope busy(services_);
  return ExportToText(*source.main, TextExportFields(*source.main, source.userType), *file,
                      services_.progress);
}

bool MasterExports::MnuIExportXMLClick(const MasterExportSource& source) {
  CheckExportDataSet(source.main);
  const std::optional<std::filesystem::path> file = AskFile(services_, XmlSaveRequest());
  if (!file) return false;
  HourglassScope busy(services_);
  return ExportToXml(*source.main, *file, services_.progress);
}

}  // namespace quorix

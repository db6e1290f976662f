/*
 * Writes a dataset as tab-separated text for a mail merge: a header line, then one line per
 * record. Output goes to the temporary path of an ExportFile and takes effect only at Commit, so a
 * stop or failure on the way never commits a partial file. The dataset's controls are frozen
 * meanwhile.
 */
#include "framework/word/word_data_file.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include "data/dataset.h"
#include "data/field.h"
#include "framework/export/export_file.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/progress.h"
#include "platform/prompt.h"

namespace quorix {

namespace {

// Freezes the dataset's controls; back on its first row with its controls when it goes.
class FrozenOnFirstRow {
 public:
  explicit FrozenOnFirstRow(TDataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
  ~FrozenOnFirstRow() {
    // An exception leaving a destructor would end the program, and the controls must be enabled
    // again even if First fails.
    try {
      if (dataSet_.Active()) dataSet_.First();
    } catch (...) {
    }
    dataSet_.EnableControls();
  }
  FrozenOnFirstRow(const FrozenOnFirstRow&) = delete;
  FrozenOnFirstRow& operator=(const FrozenOnFirstRow&) = delete;

 private:
  TDataSet& dataSet_;
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

void Put(std::FILE* out, const std::string& text, const std::filesystem::path& target) {
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), out) != text.size())
    throw Error("Cannot write file \"" + target.string() + "\"");
}

}  // namespace

std::string DataFileValue(const std::string& text) {
  std::string out = text;
  // Each separator becomes one blank, so a CR LF pair turns into two. Left in, they would start a
  // new column or record.
  for (char& c : out)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return out;
}

DataFileResult GenerarArchivoPlano(const std::filesystem::path& pStArchivo,
                                   const std::vector<std::string>& pStlCodigos,
                                   const std::vector<std::string>& pStlTitulos, TDataSet* dataset,
                                   IPrompt& prompt, IProgress& progress,
                                   const std::string& caption) {
  if (!dataset) throw Error(kSinSqlInterno);
  // With the error code, a failed check counts as "does not exist" and does not throw.
  std::error_code ec;
  if (std::filesystem::exists(pStArchivo, ec) &&
      !prompt.AskYesNo(kPreguntaSobreescribirDatos, caption))
    return DataFileResult::Kept;

  FrozenOnFirstRow frozen(*dataset);
  try {
    ExportFile file(pStArchivo);
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.TemporaryPath().c_str(), "wb"));
    if (!out) throw Error("Cannot create file \"" + pStArchivo.string() + "\"");
    std::vector<const TField*> fields;
    std::string line;
    for (std::size_t i = 0; i < pStlCodigos.size(); ++i) {
      const TField* field = dataset->FindField(pStlCodigos[i]);
      // A code without a field is skipped in header and rows alike. Titles are taken by the code's
      // position, so for NOM_EMPL, YA_NO_ESTA, COD_EMPL the third title still goes with COD_EMPL.
      if (!field) continue;
      fields.push_back(field);
      line += DataFileValue(i < pStlTitulos.size() ? pStlTitulos[i] : field->DisplayName());
      line += '\t';
    }
    Put(out.get(), line + "\n", pStArchivo);
    {
      ProgressScope shown(progress, kCombinacionConWord, kGenerandoRegistros,
                          dataset->Active() ? dataset->RecordCount() : 0);
      int done = 0;
      if (dataset->Active()) {
        for (dataset->First(); !dataset->Eof(); dataset->Next()) {
          // Stopping returns before Commit; the destructors close the file and unfreeze the
          // dataset.
          if (!shown.Step(done)) return DataFileResult::Stopped;
          line.clear();
          for (const TField* field : fields) {
            line += DataFileValue(field->AsString());
            line += '\t';
          }
          line += '\n';
          Put(out.get(), line, pStArchivo);
          ++done;
        }
      }
    }
    // release() keeps the deleter from closing twice. The result matters because buffered text may
    // only reach the disk here, and Commit must follow a successful close.
    if (std::fclose(out.release()) != 0)
      throw Error("Cannot write file \"" + pStArchivo.string() + "\"");
    file.Commit();
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw Error(std::string(kErrorCreandoDatos) + "\r\r" + FailureText(e));
  }
  return DataFileResult::Written;
}

}  // namespace quorix

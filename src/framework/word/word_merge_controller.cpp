/*
 * Carries a mail merge from chosen fields to a saved definition. Iniciar sets the connection and
 * dataset, CargarCampos fills the chooser, and Proponer suggests a folder and names. Generar then
 * writes the data file from the chosen fields, Plantilla creates or opens the template, and
 * GuardarReporte stores both paths with the field codes. The chooser's list is shared by
 * generating and saving, and is emptied only after a successful save. User mistakes in Generar are
 * shown as warnings, while saving reports them as Errors.
 */
#include "framework/word/word_merge_controller.h"

#include <system_error>

#include "data/dataset.h"
#include "framework/report/dynamic_report_store.h"
#include "framework/word/word_data_file.h"
#include "framework/word/word_merge_paths.h"
#include "framework/word/word_template.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/prompt.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace quorix {

namespace fs = std::filesystem;

namespace {

// Unlike a plain existence test, this refuses a folder; a link to a regular file is accepted
// because is_regular_file follows it.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

}  // namespace

bool RemovedOnReturn(const std::string& code) {
  return code == "DtfNmbEmpleado" || code == "DtfApeEmpleado" || (!code.empty() && code[0] == '&');
}

// Adds a separator only when needed: "/m" and "/m/" both give "/m/a.txt" for "a.txt". An empty
// folder gives the bare file name, not a path at the root.
std::string JoinFolderAndFile(const std::string& folder, const std::string& file) {
  if (folder.empty() || folder.back() == '/') return folder + file;
  return folder + "/" + file;
}

std::string FolderLabel(const fs::path& folder) {
  const std::string text = folder.string();
  if (text.empty() || text.back() == '/') return text;
  return text + "/";
}

// A failure to open ends here as an error box, so callers need not catch it and may ignore the
// result, as Plantilla does.
bool AbrirAplicacionWord(IShell& shell, IPrompt& prompt, const std::string& pStArchivoPlantilla,
                         const std::string& caption) {
  try {
    shell.OpenDocument(pStArchivoPlantilla);
    return true;
  } catch (const std::exception&) {
    prompt.ShowError(kErrorAbriendoWord, caption);
    return false;
  }
}

WordMergeController::WordMergeController(IPrompt& prompt, IProgress& progress, IShell& shell)
    : prompt_(prompt), progress_(progress), shell_(shell) {
  fields_.SetRemovedOnReturn(&RemovedOnReturn);
}

WordMergeController::~WordMergeController() = default;

// Stores the connection and dataset as plain pointers, so both must outlive their use here. The
// old store is dropped because it is bound to the previous connection. The chooser and folder_ are
// left alone; CargarCampos and Proponer set them.
void WordMergeController::Iniciar(SDCOMConnection& connection, int company, const std::string& user,
                                  const std::string& program, bool auditor,
                                  const std::string& formName, TDataSet* mainDataset,
                                  const std::string& title) {
  connection_ = &connection;
  store_.reset();
  company_ = company;
  user_ = user;
  program_ = program;
  auditor_ = auditor;
  formName_ = formName;
  main_ = mainDataset;
  title_ = title;
  generated_ = created_ = false;
}

void WordMergeController::CargarCampos(const TDataSet& dataset) {
  fields_.SetAvailable(OfferedFields(dataset, auditor_, false));
}

// Builds the store on first use, so Iniciar itself creates none and a call made before it fails
// with a clear Error instead of a null connection.
WordMergeStore& WordMergeController::Store() {
  if (!connection_) throw Error("La ventana de combinación con Word no tiene conexión.");
  if (!store_) store_ = std::make_unique<WordMergeStore>(*connection_);
  return *store_;
}

WordMergeController::Proposal WordMergeController::Proponer() {
  Proposal p;
  try {
    // Only the folder step is guarded. A failure while reading the saved definitions below still
    // reaches the caller.
    folder_ = EnsureMergeFolder();
    p.folder = FolderLabel(folder_);
  } catch (const Error&) {
    folder_.clear();  // the labels stay empty; the user picks a folder
  }
  std::vector<int> numbers;
  for (const SavedWordMerge& m : Store().Read(program_)) numbers.push_back(m.number);
  // The smallest number from the count + 1 that none uses (1 and 3 saved: 4).
  p.number = ProposedToolNumber(numbers);
  p.name = kNombreCombinacion + std::to_string(p.number);
  // The number goes into all three names: for 4 and form "X" the files are "CW_Data04_X.txt" and
  // "CW_Plan04_X.docx".
  p.dataFile = ProposedDataFileName(p.number, formName_);
  p.templateFile = ProposedTemplateFileName(p.number, formName_);
  return p;
}

// The two lists are filled in step, so index i is the same field in both. Choosing A and B gives
// the list "A,B"; with nothing chosen all three outputs end empty, whatever they held before.
void WordMergeController::GenerarListas(std::vector<std::string>& pStlCodigos,
                                        std::vector<std::string>& pStlTitulos,
                                        std::string& pStListaCampos) const {
  pStlCodigos.clear();
  pStlTitulos.clear();
  pStListaCampos.clear();
  for (const ChooserEntry& e : fields_.Chosen()) {
    pStlCodigos.push_back(Trim(e.code));
    pStlTitulos.push_back(e.caption);
    pStListaCampos += (pStListaCampos.empty() ? "" : ",") + Trim(e.code);
  }
}

std::string WordMergeController::ListaCamposGenerados() const {
  std::vector<std::string> codes, titles;
  std::string list;
  GenerarListas(codes, titles, list);
  return list;
}

bool WordMergeController::Generar(const std::string& dataPath) {
  const std::string caption = Caption();
  if (fields_.Chosen().empty()) {
    prompt_.ShowWarning(kSinCamposWord, caption);
    return false;
  }
  // The order matters: main_ may be null, and its record count is asked for only once it is known
  // to be active.
  if (!main_ || !main_->Active()) {
    prompt_.ShowWarning(kSinDatosAbiertos, caption);
    return false;
  }
  if (main_->RecordCount() == 0) {
    prompt_.ShowWarning(kQuerySinRegistros, caption);
    return false;
  }
  // A path ending in a separator, such as "/m/", has an empty file name and is refused like a
  // blank one.
  if (Trim(dataPath).empty() || Trim(fs::path(dataPath).filename().string()).empty()) {
    prompt_.ShowWarning(kSinArchivoDatos, caption);
    return false;
  }
  std::vector<std::string> codes, titles;
  std::string list;
  GenerarListas(codes, titles, list);
  const DataFileResult r =
      GenerarArchivoPlano(Trim(dataPath), codes, titles, main_, prompt_, progress_, caption);
  // Kept counts as generated, since a file is there to merge. Refusals above and exceptions from
  // the writing leave the switch as it was.
  generated_ = r != DataFileResult::Stopped;
  return generated_;
}

void WordMergeController::Plantilla(const std::string& templatePath, const std::string& dataPath) {
  const std::string path = Trim(templatePath);
  if (path.empty() || Trim(fs::path(path).filename().string()).empty()) return;
  // Only a missing template is created, so an existing one keeps the user's edits and is simply
  // opened. If creation throws, nothing is opened.
  if (!FileExists(path)) CrearPlantillaWord(path, Trim(dataPath));
  AbrirAplicacionWord(shell_, prompt_, path, Caption());
}

bool WordMergeController::GuardarReporte(const std::string& name, const std::string& templatePath,
                                         const std::string& dataPath) {
  if (!prompt_.AskYesNo(kPreguntaGuardarCombinacion, Caption())) return false;
  try {
    if (!FileExists(Trim(dataPath))) throw Error(kArchivoDatosNoExiste);
    if (!FileExists(Trim(templatePath))) throw Error(kPlantillaNoExiste);
    // A saved definition's files are rewritten and deleted later: they must lie in the folder.
    const fs::path folder = folder_.empty() ? MergeFolder() : folder_;
    RequireInsideMergeFolder(Trim(dataPath), folder);
    RequireInsideMergeFolder(Trim(templatePath), folder);
    std::vector<std::string> codes, titles;
    std::string list;
    // The codes are taken from the chooser now, so the definition stores the current choice, even
    // if it changed after the data file was written.
    GenerarListas(codes, titles, list);
    savedNumber_ = Store().Guardar(program_, user_, name, templatePath, dataPath, codes);
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw Error(std::string(kErrorGuardandoPlantilla) + FailureText(e));
  }
  // Reached only after the row is saved, so a failure keeps the chosen fields and both switches
  // for another try.
  created_ = true;
  fields_.ReturnAll();
  generated_ = false;
  return true;
}

}  // namespace quorix

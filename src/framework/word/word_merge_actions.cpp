/*
 * Runs, edits and deletes saved mail-merge definitions by joining the store's rows with the files
 * they name. A run reads the program's rows, finds the number taken from the menu caption, checks
 * both files, rewrites the data and only then opens the template. The editor keeps its own copy of
 * the rows and reads it again after an update. Running, editing and deleting each hold the files
 * to the merge folder first. Running and editing wrap failures in an Error with a fixed prefix,
 * except SilentAbort, which passes through unchanged.
 */
#include "framework/word/word_merge_actions.h"

#include <system_error>

#include "data/dataset.h"
#include "data/field.h"
#include "framework/report/dynamic_report_store.h"
#include "framework/word/word_data_file.h"
#include "framework/word/word_merge_controller.h"
#include "framework/word/word_merge_paths.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/prompt.h"
#include "platform/text.h"

namespace quorix {

namespace fs = std::filesystem;

namespace {

// Looks at the entry itself through symlink_status, so a link whose target is gone still counts as
// present. An empty path counts as absent.
bool Exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

void ClickCombinacionWord(const WordMergeRunContext& context, const std::string& caption) {
  try {
    const std::optional<int> number = ReportNumberOfCaption(caption);
    if (!number) return;
    WordMergeStore store(context.connection);
    for (const SavedWordMerge& m : store.Read(context.program)) {
      if (m.number != *number) continue;
      if (!Exists(m.plantilla))
        throw Error("Archivo de Plantilla de Word " + m.plantilla + " no Encontrato.");
      if (!Exists(m.datos))
        throw Error("Archivo de Datos para Combinación " + m.datos + " no Encontrato.");
      // Both checks come before the write because GenerarArchivoPlano replaces the file at
      // m.datos, and that path comes from a stored row.
      RequireInsideMergeFolder(m.datos, context.mergeFolder);
      RequireInsideMergeFolder(m.plantilla, context.mergeFolder);
      std::vector<std::string> titles;
      for (const std::string& code : m.campos) {
        const TField* field = context.mainDataset ? context.mainDataset->FindField(code) : nullptr;
        // One title is pushed per code, so titles and m.campos stay aligned by index. Without a
        // dataset or a matching field, the code itself is the title.
        titles.push_back(field ? field->DisplayName() : code);
      }
      const DataFileResult r =
          GenerarArchivoPlano(m.datos, m.campos, titles, context.mainDataset, context.prompt,
                              context.progress, context.caption);
      // Kept also opens the template: the user declined the overwrite, and the existing data file
      // serves the merge.
      if (r != DataFileResult::Stopped)
        AbrirAplicacionWord(context.shell, context.prompt, m.plantilla, context.caption);
      return;
    }
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw Error(std::string(kErrorAperturaCombinacion) + FailureText(e));
  }
}

WordMergeEditor::WordMergeEditor(SDCOMConnection& connection, IPrompt& prompt, std::string program,
                                 fs::path mergeFolder, std::string caption)
    : store_(connection),
      prompt_(prompt),
      program_(std::move(program)),
      folder_(std::move(mergeFolder)),
      caption_(std::move(caption)) {}

const std::vector<SavedWordMerge>& WordMergeEditor::Cargar() {
  try {
    // Assigned only after Read returns, so a failed read keeps the previous list.
    merges_ = store_.Read(program_);
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw Error(std::string(kErrorAperturaCombinacion) + FailureText(e));
  }
  return merges_;
}

// Splits each path so that JoinFolderAndFile can rebuild it: "/m/a.txt" shows as "/m/" and
// "a.txt", and joining them gives "/m/a.txt" again.
WordMergeEditor::Shown WordMergeEditor::ShownOf(const SavedWordMerge& merge) {
  Shown s;
  s.name = merge.name;
  const fs::path data(merge.datos), plan(merge.plantilla);
  s.dataFolder = FolderLabel(data.parent_path());
  s.dataFile = data.filename().string();
  s.templateFolder = FolderLabel(plan.parent_path());
  s.templateFile = plan.filename().string();
  return s;
}

bool WordMergeEditor::Actualizar(int number, const Shown& values) {
  if (!prompt_.AskYesNo(kPreguntaCambiarCombinacion, caption_)) return false;
  try {
    if (Trim(values.name).empty()) throw Error(kNombreInvalido);
    if (Trim(values.dataFile).empty()) throw Error(kArchivoDatosInvalido);
    if (Trim(values.templateFile).empty()) throw Error(kPlantillaInvalida);
    const std::string datos = JoinFolderAndFile(values.dataFolder, Trim(values.dataFile));
    const std::string plantilla =
        JoinFolderAndFile(values.templateFolder, Trim(values.templateFile));
    RequireInsideMergeFolder(datos, folder_);
    RequireInsideMergeFolder(plantilla, folder_);
    // The store takes datos before plantilla here, while Guardar takes them the other way round;
    // all are strings, so the compiler would accept a swap.
    const bool changed = store_.Actualizar(program_, number, Trim(values.name), datos, plantilla);
    merges_ = store_.Read(program_);
    return changed;
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw Error(std::string(kErrorAperturaCombinacion) + FailureText(e));
  }
}

// Each definition is judged on its own, so one refusal does not stop the others. With numbers 2
// and 5, where 5 names an existing file outside the folder, deleted holds 2 and refusals gets one
// text.
WordMergeDeletion EliminarCombinaciones(WordMergeStore& store, const std::string& program,
                                        const std::vector<int>& numbers,
                                        const fs::path& mergeFolder) {
  WordMergeDeletion result;
  std::vector<int> rows;
  for (const SavedWordMerge& m : store.Read(program)) {
    bool chosen = false;
    for (int n : numbers) chosen = chosen || n == m.number;
    if (!chosen) continue;
    try {
      // Both files are checked before either is removed, so a bad second path cannot leave the
      // first already deleted.
      for (const std::string& file : {m.plantilla, m.datos})
        if (Exists(file)) RequireInsideMergeFolder(file, mergeFolder);
    } catch (const Error& e) {
      result.refusals.push_back(e.what());
      continue;
    }
    bool removed = true;
    for (const std::string& file : {m.plantilla, m.datos}) {
      std::error_code ec;
      // The first failed removal skips what follows and keeps the row. A later attempt can finish
      // the job, because files already gone are passed over.
      if (removed && Exists(file) && !fs::remove(file, ec)) {
        result.refusals.push_back("No se pudo eliminar el archivo \"" + file +
                                  "\": " + ec.message());
        removed = false;
      }
    }
    if (removed) rows.push_back(m.number);
  }
  if (!rows.empty()) store.Eliminar(program, rows);
  result.deleted = rows;
  return result;
}

}  // namespace quorix

#pragma once
// The saved mail-merge definitions at work: running one from its menu item (the data file
// rewritten from the window's current rows, then the template opened), changing one (the edit
// window's decisions) and deleting some with their files.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/word/word_merge_store.h"

namespace quorix {

class IProgress;
class IPrompt;
class IShell;
class SDCOMConnection;
class TDataSet;

inline constexpr const char* kErrorAperturaCombinacion =
    "Se produjo un error durante la apertura de la combinación de correspondencia: ";
inline constexpr const char* kErrorCreacionCombinacion =
    "Se produjo un error durante la creación de la combinación de correspondencia: ";
inline constexpr const char* kErrorEliminacionCombinacion =
    "Se produjo un error durante la eliminación de la combinación de correspondencia: ";
inline constexpr const char* kPreguntaCambiarCombinacion =
    "Esta Seguro Desea Cambiar la Información de la Combinación con Word?";
inline constexpr const char* kNombreInvalido = "Nuevo Nombre del Reporte Inválido.";
inline constexpr const char* kArchivoDatosInvalido = "Nombre Archivo de Datos Inválido.";
inline constexpr const char* kPlantillaInvalida = "Nombre Archivo de Plantilla de Word Inválido.";
inline constexpr const char* kPreguntaEliminarCombinaciones =
    "Esta Seguro Desea Eliminar los Reportes Dinámicos Seleccionados?";

// Where the run of a saved definition works.
struct WordMergeRunContext {
  SDCOMConnection& connection;
  std::string program;
  TDataSet* mainDataset = nullptr;
  IPrompt& prompt;
  IProgress& progress;
  IShell& shell;
  std::filesystem::path mergeFolder;
  std::string caption;
};

// ClickCombinacionWord: the definition of the item's caption ("&" + number + " " + name) is
// located, its files checked (present, inside the merge folder), the data file rewritten from
// the window's rows (the overwrite question applies) and the template opened. Nothing happens
// for a caption without a definition. Throws Error(kErrorAperturaCombinacion + the cause).
void ClickCombinacionWord(const WordMergeRunContext& context, const std::string& caption);

// The edit window's decisions.
class WordMergeEditor {
 public:
  WordMergeEditor(SDCOMConnection& connection, IPrompt& prompt, std::string program,
                  std::filesystem::path mergeFolder, std::string caption);

  // The program's definitions. Throws Error(kErrorAperturaCombinacion + the cause).
  const std::vector<SavedWordMerge>& Cargar();
  const std::vector<SavedWordMerge>& Definitions() const { return merges_; }

  // What the boxes show for a definition: its name, the data folder and file, the template
  // folder and file (folders with a trailing separator).
  struct Shown {
    std::string name, dataFolder, dataFile, templateFolder, templateFile;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  static Shown ShownOf(const SavedWordMerge& merge);

  // "&Actualizar": after the question, the three checks; then the row takes the new name and
  // paths. True when changed. Throws Error(kErrorAperturaCombinacion + the cause).
  bool Actualizar(int number, const Shown& values);

 private:
  WordMergeStore store_;
  IPrompt& prompt_;
  std::string program_;
  std::filesystem::path folder_;
  std::string caption_;
  std::vector<SavedWordMerge> merges_;
};

// What deleting some definitions did: the numbers whose rows went, and why the others stayed.
struct WordMergeDeletion {
  std::vector<int> deleted;
  std::vector<std::string> refusals;
};

// Deletes the definitions of these numbers: for each, its template and data file when they exist,
// then its row. A definition naming an existing file outside the merge folder is left whole (no
// file, no row) with a refusal. Throws the server's Error.
WordMergeDeletion EliminarCombinaciones(WordMergeStore& store, const std::string& program,
                                        const std::vector<int>& numbers,
                                        const std::filesystem::path& mergeFolder);

}  // namespace quorix

#pragma once
// What the mail-merge window (TFrmCrearWord) decides: the fields offered and chosen, the folder
// and names proposed, "&Generar" writing the data file, "&Plantilla" creating and opening the
// template, and "&Guardar" saving the definition. The window lays out and forwards.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/report/field_chooser.h"
#include "framework/word/word_merge_store.h"

namespace quorix {

class IProgress;
class IPrompt;
class IShell;
class SDCOMConnection;
class TDataSet;

inline constexpr const char* kSinCamposWord = "No Ha Seleccionado ningun Campo.";
inline constexpr const char* kSinDatosAbiertos =
    "No Hay Datos Abiertos. Por Favor Abra el Query Haciendo QBE";
inline constexpr const char* kQuerySinRegistros =
    "El Query QBE no Tiene Registros. Sin Registros Word no Permite Crear un Combinación.";
inline constexpr const char* kSinArchivoDatos = "No Hay Definido Archivo de Datos.";
inline constexpr const char* kPreguntaGuardarCombinacion =
    "Desea Guardar Esta Definición de Combinación con Word?";
inline constexpr const char* kArchivoDatosNoExiste =
    "Archivo de Datos no Existe o no ha sido Generado.";
inline constexpr const char* kPlantillaNoExiste =
    "Archivo de Plantilla de Word no Existe o no ha sido Creado.";
inline constexpr const char* kErrorGuardandoPlantilla =
    "Ocurrió un error al momento de guardar la plantilla: ";
inline constexpr const char* kErrorAbriendoWord =
    "No Fue Posible Abrir la Aplicación Word\rPosiblemente No se encuentra instalado.";

// True for the chosen codes that are removed when moved back instead of being returned.
bool RemovedOnReturn(const std::string& code);

// Folder and file name joined as the boxes show them (the folder ends with a separator).
std::string JoinFolderAndFile(const std::string& folder, const std::string& file);
// The folder as the labels show it, with a trailing separator; empty stays empty.
std::string FolderLabel(const std::filesystem::path& folder);

// AbrirAplicacionWord: opens the template with the desktop's handler; when it cannot be started
// the error box kErrorAbriendoWord is shown. False then.
bool AbrirAplicacionWord(IShell& shell, IPrompt& prompt, const std::string& pStArchivoPlantilla,
                         const std::string& caption);

class WordMergeController {
 public:
  WordMergeController(IPrompt& prompt, IProgress& progress, IShell& shell);
  ~WordMergeController();
  WordMergeController(const WordMergeController&) = delete;
  WordMergeController& operator=(const WordMergeController&) = delete;

  // The fields the caller sets: connection, company, user, program, auditor switch, form name,
  // main dataset (may be nullptr) and the application title of the caption.
  void Iniciar(SDCOMConnection& connection, int company, const std::string& user,
               const std::string& program, bool auditor, const std::string& formName,
               TDataSet* mainDataset, const std::string& title);
  // Offers every field of the dataset but "CAS_CONT" and, unless the user is an auditor,
  // "COD_EMPR", "ACT_USUA", "ACT_HORA" and "ACT_ESTA"; nothing is chosen.
  void CargarCampos(const TDataSet& dataset);

  std::string Caption() const { return "Quorix - " + title_; }
  FieldChooser& Fields() { return fields_; }
  const std::string& FormName() const { return formName_; }

  // What the window shows when it opens: the merge folder (created when missing; empty when it
  // cannot be), the proposed number and the names built on it.
  struct Proposal {
    std::string folder;
    int number = 1;
    std::string name, dataFile, templateFile;
  };
  Proposal Proponer();

  // GenerarListas: the chosen codes, their labels and the field list joined by ",".
  void GenerarListas(std::vector<std::string>& pStlCodigos, std::vector<std::string>& pStlTitulos,
                     std::string& pStListaCampos) const;
  std::string ListaCamposGenerados() const;

  // "&Generar": the four refusals by message; otherwise writes the data file. True when the file
  // is there to merge (written, or kept after declining to overwrite). Throws Error.
  bool Generar(const std::string& dataPath);
  bool Generated() const { return generated_; }

  // "&Plantilla": nothing for a blank name; creates the empty document when missing, naming the
  // data file as its source, then opens it. Throws Error when it cannot be created.
  void Plantilla(const std::string& templatePath, const std::string& dataPath);

  // "&Guardar": after the question, the two files must exist; saves the definition (the program's
  // next number), empties the chosen list and clears the generated switch. True when saved.
  // Throws Error(kErrorGuardandoPlantilla + the cause).
  bool GuardarReporte(const std::string& name, const std::string& templatePath,
                      const std::string& dataPath);
  bool Created() const { return created_; }
  int SavedNumber() const { return savedNumber_; }

 private:
  WordMergeStore& Store();

  IPrompt& prompt_;
  IProgress& progress_;
  IShell& shell_;
  SDCOMConnection* connection_ = nullptr;
  std::unique_ptr<WordMergeStore> store_;
  int company_ = 0;
  std::string user_, program_, formName_, title_;
  bool auditor_ = false;
  TDataSet* main_ = nullptr;
  FieldChooser fields_;
  std::filesystem::path folder_;
  bool generated_ = false, created_ = false;
  int savedNumber_ = 0;
};

}  // namespace quorix

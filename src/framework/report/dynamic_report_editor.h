#pragma once
// What the window "Editar Reportes Dinámicos" decides: the program's reports read through
// "DtsPDRepo" (or "DtsPTemporal", without design, when the server lacks it), renaming with its
// check and audit fields, a designed template stored back into its row, and sending or
// discarding the changes after their questions.

#include <optional>
#include <string>

#include "data/s_client_dataset.h"
#include "platform/prompt.h"

namespace quorix {

class SDCOMConnection;

inline constexpr const char* kNombreReporteInvalido = "Nuevo Nombre del Reporte Inválido.";
inline constexpr const char* kPreguntaEditarReportes =
    "Está Seguro que Desea Cambiar la Información del Reporte Dinámico?.\r"
    "Los cambios realizados al diseño serán irreversibles y solo podrán modificarse mediante la opción de Edición.";
inline constexpr const char* kPreguntaCancelarEdicion =
    "Ésto realizará la cancelación de todos las actualizaciones realizadas e incluso las modificaciones realizadas a "
    "los diseños se perderán.\rDesea continuar?.";

class DynamicReportEditor {
 public:
  explicit DynamicReportEditor(IPrompt& prompt);

  // Reads the program's reports. Throws Error when neither provider can read them.
  void EditarReporteDinamico(SDCOMConnection& pDCServidor, const std::string& pStTituloForma,
                             const std::string& pStCodiUsua, const std::string& pStNombProg);
  std::string Caption() const { return "Quorix - " + formTitle_; }
  // False when the reports were read through "DtsPTemporal": "&Diseño" is hidden.
  bool DesignAvailable() const { return designAvailable_; }

  // The reports ("NOM_DREP" of each row) and the current one.
  TClientDataSet& Reports() { return reports_; }
  // Renames the current report (posted, not yet sent). Throws Error(kNombreReporteInvalido) for
  // a blank name, leaving the row unchanged.
  void Rename(const std::string& newName);
  // The current report's template document, if it has one.
  std::optional<std::string> Plantilla() const;
  // Stores a designed template into the current row (posted, not yet sent).
  void SetPlantilla(const std::string& plantilla);

  bool HasChanges() const { return reports_.ChangeCount() > 0; }
  // "&Aceptar": without changes true at once; otherwise after the question sends them and
  // returns true (false when the user said no). Throws Error("Error durante la edición de
  // reportes dinámicos: ...").
  bool Aceptar();
  // "&Cancelar": with changes asks first; true when the window may close (changes discarded).
  bool Cancelar();

 private:
  void Stamp();

  IPrompt& prompt_;
  SDCOMConnection* connection_ = nullptr;
  SClientDataSet reports_{"QrDRepo"};
  std::string formTitle_, user_;
  bool designAvailable_ = true;
};

}  // namespace quorix

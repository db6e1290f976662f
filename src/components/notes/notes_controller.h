#pragma once
// NotesController: what the notes window TFrmNotas does, without the window. It owns the
// window's datasets (the notes, the files of the current note, its linked employees, the users)
// and decides the defaults of new rows, the alert switch, the checks and numbering before a note
// is saved, the mail after it is saved, deletion, the files and the employees. The window binds
// its controls to the datasets and forwards its buttons here.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "components/notes/note_mail.h"
#include "components/notes/notes_services.h"
#include "data/s_client_dataset.h"

namespace quorix {

class NotesController {
 public:
  enum class Mode { List, Single, View };
  // Which buttons of a navigator are offered.
  struct Buttons {
    bool first = false, prior = false, next = false, last = false;
    bool insert = false, remove = false, edit = false, post = false, cancel = false;
    friend bool operator==(const Buttons&, const Buttons&) = default;
  };

  explicit NotesController(NotesServices services);
  NotesController(const NotesController&) = delete;
  NotesController& operator=(const NotesController&) = delete;

  // ---- the window procedures: each loads the notes and sets the caption. Throw the server's
  // Error.
  // The notes of the form, or of its record whose field `pNombreCampo` has the value
  // `pTemaCampo`, that the user may see.
  void PGenerarNotas(const std::string& pCodigoUsuario, const std::string& pNombreForma,
                     const std::string& pTituloForma, const std::string& pNombreCampo,
                     const std::string& pTituloCampo, const std::string& pTemaCampo);
  // One note of the user by number; only delete, edit, post and cancel are offered.
  void PGenerarNotaUnica(const std::string& pCodigoUsuario, const std::string& pNombreForma,
                         const std::string& pTituloForma, const std::string& pNombreCampo,
                         const std::string& pTituloCampo, const std::string& pTemaCampo,
                         int pRmtNota);
  // One note of any author (caption "Nota").
  void PVerNota(const std::string& pCodUsua, const std::string& pStForNota, int pInRmtNota);

  // The show of the window: reopens the user list. Closing closes the notes.
  void FormShow();
  void FormClose();

  Mode GetMode() const { return mode_; }
  const std::string& Caption() const { return caption_; }
  // Status bar: user code, a fixed text, the date and time of the show.
  std::array<std::string, 3> StatusPanels() const;
  Buttons NotesButtons() const;
  Buttons FileButtons() const;

  // ---- the note
  void Nuevo();
  void Editar();
  // Posts the note (the checks and the number before, the mail after). Throws the checks' Error
  // and keeps the note in edit.
  void Guardar();
  void Cancelar();
  // Asks, deletes the note's files and then the note. False when the person declined.
  bool Eliminar();
  // The "Alertas" check: puts the note in edit and sets ALE_NOTA "S" or "N".
  void SetAlerta(bool on);
  // True when the alert controls are enabled (ALE_NOTA "S").
  bool AlertaActiva() const;
  // The priority box: index 0..2 ("Alta", "Media", "Baja"), -1 none.
  int Prioridad() const;
  void SetPrioridad(int index);
  // The mail of the current note (as saved); nothing when the author has no mailbox.
  void EnviarCorreo();

  // ---- files of the current note
  void NuevoArchivo();
  // The ellipsis of the path column: the file dialog, then the chosen path, trimmed.
  void BuscarArchivo();
  // Opens the current file with the desktop's handler; a failure is shown.
  void AbrirArchivo();

  // ---- linked employees of the current note
  void NuevoEmpleado();

  // The print button: "PImprimirNota" of the helper library QOpNota, when present.
  void Imprimir(uintptr_t applicationHandle);

  const NotesServices& Services() const { return services_; }
  SClientDataSet& QryNotas() { return qryNotas_; }
  SClientDataSet& QryArchivos() { return qryArchivos_; }
  SClientDataSet& QryEmpleados() { return qryEmpleados_; }
  SClientDataSet& QryUsuarios() { return qryUsuarios_; }

  const std::string& FUsuario() const { return FUsuario_; }
  const std::string& FNombreForma() const { return FNombreForma_; }
  const std::string& FNombreCampo() const { return FNombreCampo_; }
  const std::string& FTemaCampo() const { return FTemaCampo_; }
  const std::string& FTituloForma() const { return FTituloForma_; }
  int FRMT_NOTA() const { return FRMT_NOTA_; }
  // A note was saved or deleted.
  bool gBoModificado() const { return gBoModificado_; }
  // The report variable "gStCodUsua".
  std::string ReportVariable(const std::string& name) const;

 private:
  void Open(const std::string& sql, const std::vector<ParamValue>& params);
  void Start(const std::string& user, const std::string& form, const std::string& formTitle,
             const std::string& field, const std::string& fieldTitle, const std::string& value);
  DataPacket Query(const std::string& sql, const std::vector<ParamValue>& params);
  TDateTime ServerDate();
  Variant HighestNumber(const std::string& form);
  void RefreshDetails();
  void NotaNueva();
  void NotaEditada();
  void AntesDeGuardar();
  void DespuesDeGuardar();
  void AlertaCambiada();
  void ArchivoNuevo();
  void ArchivoEditado();
  void EmpleadoCambiado();
  void EmpleadoCalculado();
  void RefuseWhileNoteEdits();
  std::string EmployeeName(double code);
  NoteMailContent MailContent();

  NotesServices services_;
  SClientDataSet qryNotas_{"QryNotas"};
  SClientDataSet qryArchivos_{"QryArchivos"};
  SClientDataSet qryEmpleados_{"QryEmpleados"};
  SClientDataSet qryUsuarios_{"QryUsuarios"};
  Mode mode_ = Mode::List;
  std::string caption_;
  std::string shownAt_;
  std::string FUsuario_, FNombreForma_, FNombreCampo_, FTemaCampo_, FAliasName_, FTituloForma_,
      FTituloCampo_;
  int FRMT_NOTA_ = 0;
  bool gBoModificado_ = false;
  bool settingAlert_ = false;
  std::map<double, std::string> employeeNames_;
};

}  // namespace quorix

/*
 * Drives a notes window through four client datasets: the notes, the current note's files and
 * linked employees, and the users. The constructor hangs the rules on dataset events, so they run
 * however a row is changed, through these methods or through a bound control. PGenerarNotas,
 * PGenerarNotaUnica and PVerNota each set the mode, then the shared identity fields, then open the
 * notes. From there RefreshDetails keeps FRMT_NOTA_ and both detail lists in step with the current
 * note. Saving runs in a fixed order: checks and numbering before the post, then sending to the
 * server, reloading the details and mailing.
 */
#include "components/notes/notes_controller.h"

#include <filesystem>

#include "components/mail/mail_delivery.h"
#include "components/notes/notes_statements.h"
#include "data/audit_stamp.h"
#include "data/dcom_connection.h"
#include "platform/bstr.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/file_dialog.h"
#include "platform/format_date.h"
#include "platform/prompt.h"
#include "platform/shell.h"
#include "platform/suite_library.h"
#include "platform/text.h"

namespace quorix {

namespace {

constexpr const char* kStatusText = "Notas Quorix HCM";
constexpr const char* kFileErrorCaption = "Notas Quorix HCM";

ParamValue Text(const char* name, const std::string& value) {
  return {name, FieldType::String, Variant(value)};
}
// Takes a Variant rather than an int so that RefreshDetails can pass a null number when there is
// no saved note.
ParamValue Number(const char* name, const Variant& value) {
  return {name, FieldType::Integer, value};
}

// A row being inserted counts too, so guards built on this also hold for a note that has no number
// yet.
bool Editing(const TDataSet& d) {
  return d.State() == DataSetState::Edit || d.State() == DataSetState::Insert;
}

// Values are matched by parameter name, so the order of the list does not matter.
void SetParams(TClientDataSet& d, const std::vector<ParamValue>& params) {
  for (const ParamValue& p : params) {
    TParam& param = d.Params().ParamByName(p.name);
    param.SetDataType(p.dataType);
    param.SetValue(p.value);
  }
}

// Sends the posted record now, from its after-post handler, so what follows the save (the mail,
// the reopened lists) happens only once the server holds it.
void ApplyNow(SClientDataSet& d) {
  if (d.ChangeCount() == 0) return;
  try {
    d.ApplyUpdates(-1);
  } catch (const Error& e) {
    // The dataset's name goes in front because notes, files and employees all pass through here;
    // the statement is carried over from the caught error. The throw also skips whatever follows
    // in the calling after-post handler.
    throw Error(d.Name() + ": " + e.what(), e.Statement());
  }
}

std::string Str(const TDataSet& d, const char* field) { return d.FieldByName(field).AsString(); }

using PImprimirNotaFn = void (*)(uintptr_t, void*, const char16_t*, const char16_t*,
                                 const char16_t*, const char16_t*, const char16_t*,
                                 const char16_t*);

}  // namespace

NotesController::NotesController(NotesServices services) : services_(std::move(services)) {
  // The handlers set below capture this object, which is sound because the datasets are its own
  // members and it cannot be copied.
  for (SClientDataSet* d : {&qryNotas_, &qryArchivos_, &qryEmpleados_, &qryUsuarios_})
    d->SetRemoteServer(services_.connection);
  qryNotas_.ProviderName = kProviderNotas;
  qryArchivos_.ProviderName = kProviderArchivos;
  qryEmpleados_.ProviderName = kProviderEmpleados;
  qryUsuarios_.ProviderName = kProviderConsulta;
  qryUsuarios_.SetCommandText(SqlUsuarios());
  qryArchivos_.SetCommandText(SqlArchivosNota());
  qryEmpleados_.SetCommandText(SqlEmpleadosNota());

  qryNotas_.OnNewRecord = [this](TDataSet&) { NotaNueva(); };
  qryNotas_.AfterEdit = [this](TDataSet&) { NotaEditada(); };
  qryNotas_.BeforePost = [this](TDataSet&) { AntesDeGuardar(); };
  qryNotas_.AfterPost = [this](TDataSet&) { DespuesDeGuardar(); };
  // Each move to another note reloads both detail lists, so the files and employees on display
  // belong to the current note.
  qryNotas_.AfterScroll = [this](TDataSet&) { RefreshDetails(); };
  // ALE_NOTA is hooked here, after each opening, whereas the employees' fields are created once in
  // this constructor and hooked there.
  qryNotas_.AfterOpen = [this](TDataSet& d) {
    d.FieldByName("ALE_NOTA").OnChange = [this](TField&) { AlertaCambiada(); };
    RefreshDetails();
  };
  qryNotas_.AfterDelete = [this](TDataSet&) { RefreshDetails(); };
  qryNotas_.AfterCancel = [this](TDataSet&) { RefreshDetails(); };

  qryArchivos_.OnNewRecord = [this](TDataSet&) { ArchivoNuevo(); };
  qryArchivos_.AfterEdit = [this](TDataSet&) { ArchivoEditado(); };
  // The row must be sent before RefreshDetails, which closes and reopens this same dataset. The
  // cast holds because the handler is attached only to qryArchivos_.
  qryArchivos_.AfterPost = [this](TDataSet& d) {
    ApplyNow(static_cast<SClientDataSet&>(d));
    RefreshDetails();
  };
  qryArchivos_.AfterOpen = [](TDataSet& d) {
    d.FieldByName("RUT_FILE").SetDisplayLabel("Archivos");
    d.FieldByName("DES_FILE").SetDisplayLabel("Descripción");
  };

  // The linked employees carry their name as a calculated field.
  auto add = [this](const char* name, FieldType type, int size,
                    FieldKind kind = FieldKind::Data) -> TField& {
    // Returns the stored field, so the caller can go on to set its label or handler.
    return qryEmpleados_.AddField(std::make_unique<TField>(name, type, size, kind));
  };
  add("ACT_USUA", FieldType::String, 8);
  add("ACT_HORA", FieldType::DateTime, 0);
  add("ACT_ESTA", FieldType::String, 1);
  add("FOR_NOTA", FieldType::String, 20);
  add("RMT_NOTA", FieldType::Integer, 0);
  add("COD_EMPR", FieldType::SmallInt, 0);
  TField& empleado = add("COD_EMPL", FieldType::Float, 0);
  empleado.SetDisplayLabel("Identificación");
  empleado.OnChange = [this](TField&) { EmpleadoCambiado(); };
  add("DtfNmbEmpleado", FieldType::String, 50, FieldKind::Calculated)
      .SetDisplayLabel("Nombre Empleado");
  qryEmpleados_.OnCalcFields = [this](TDataSet&) { EmpleadoCalculado(); };
  // Both events run before the row changes state, so an Error thrown there stops the insert or
  // edit.
  qryEmpleados_.BeforeInsert = [this](TDataSet&) { RefuseWhileNoteEdits(); };
  qryEmpleados_.BeforeEdit = [this](TDataSet&) { RefuseWhileNoteEdits(); };
  // The key comes from the current note, which is why RefuseWhileNoteEdits has to have let the
  // insert through first.
  qryEmpleados_.OnNewRecord = [this](TDataSet& d) {
    d.FieldByName("FOR_NOTA").SetAsString(Str(qryNotas_, "FOR_NOTA"));
    StampAudit(d, &FUsuario_, ServerDate(), "A");
    d.FieldByName("RMT_NOTA").SetAsInteger(FRMT_NOTA_);
  };
  qryEmpleados_.AfterPost = [this](TDataSet& d) {
    ApplyNow(static_cast<SClientDataSet&>(d));
    RefreshDetails();
  };
}

// ---- window procedures

void NotesController::Start(const std::string& user, const std::string& form,
                            const std::string& formTitle, const std::string& field,
                            const std::string& fieldTitle, const std::string& value) {
  FUsuario_ = user;
  FNombreForma_ = form;
  FTituloForma_ = formTitle;
  FNombreCampo_ = field;
  FTituloCampo_ = fieldTitle;
  FTemaCampo_ = value;
  // Stays 0, meaning no saved note, until opening the notes runs RefreshDetails.
  FRMT_NOTA_ = 0;
  gBoModificado_ = false;
  shownAt_ = FormatDateTime("c", services_.clock->Now());
  // Reads mode_, so callers set the mode before calling Start. With title "Empleados", field title
  // "Código" and value "12" the caption is "Empleados-Código-12"; without a field it is just
  // "Empleados". Single mode, or an empty title, puts the form name in the title's place.
  const std::string title = mode_ == Mode::Single || formTitle.empty() ? form : formTitle;
  caption_ = field.empty() ? title : title + "-" + fieldTitle + "-" + value;
}

// Closes first, since the statement and its parameters are replaced. Opening fires AfterOpen, so
// the files and employees are loaded too by the time this returns.
void NotesController::Open(const std::string& sql, const std::vector<ParamValue>& params) {
  qryNotas_.Close();
  qryNotas_.SetCommandText(sql);
  SetParams(qryNotas_, params);
  qryNotas_.Open();
}

void NotesController::PGenerarNotas(const std::string& pCodigoUsuario,
                                    const std::string& pNombreForma,
                                    const std::string& pTituloForma,
                                    const std::string& pNombreCampo,
                                    const std::string& pTituloCampo,
                                    const std::string& pTemaCampo) {
  mode_ = Mode::List;
  Start(pCodigoUsuario, pNombreForma, pTituloForma, pNombreCampo, pTituloCampo, pTemaCampo);
  // An empty field name means notes of the form as a whole. The same flag picks the statement and
  // adds the two record parameters, so the two must stay in agreement.
  const bool record = !pNombreCampo.empty();
  std::vector<ParamValue> params = {Text("PST_FOR_NOTA", LikeValue(UpperCase(pNombreForma))),
                                    Text("PST_USU_NOTA", LikeValue(UpperCase(pCodigoUsuario))),
                                    Text("PST_TIP_ALER", "G")};
  if (record) {
    params.push_back(Text("PST_CAM_NOTA", LikeValue(UpperCase(pNombreCampo))));
    params.push_back(Text("PST_CON_CAMP", LikeValue(UpperCase(pTemaCampo))));
  }
  Open(SqlListaNotas(record), params);
}

void NotesController::PGenerarNotaUnica(const std::string& pCodigoUsuario,
                                        const std::string& pNombreForma,
                                        const std::string& pTituloForma,
                                        const std::string& pNombreCampo,
                                        const std::string& pTituloCampo,
                                        const std::string& pTemaCampo, int pRmtNota) {
  mode_ = Mode::Single;
  Start(pCodigoUsuario, pNombreForma, pTituloForma, pNombreCampo, pTituloCampo, pTemaCampo);
  Open(SqlNotaUnica(), {Text("P_FOR_NOTA", LikeValue(UpperCase(pNombreForma))),
                        Text("P_USU_NOTA", LikeValue(UpperCase(pCodigoUsuario))),
                        Number("P_RMT_NOTA", Variant(pRmtNota))});
}

void NotesController::PVerNota(const std::string& pCodUsua, const std::string& pStForNota,
                               int pInRmtNota) {
  // Unlike the other two procedures this passes the form name without LikeValue. The form name
  // also serves as the title, so it heads the questions and messages shown later.
  mode_ = Mode::View;
  Start(pCodUsua, pStForNota, pStForNota, "", "", "");
  caption_ = "Nota";
  Open(SqlVerNota(),
       {Text("FOR_NOTA", UpperCase(pStForNota)), Number("RMT_NOTA", Variant(pInRmtNota))});
}

void NotesController::FormShow() {
  // FormClose leaves the users open, so a second show needs this Close to read the list afresh.
  qryUsuarios_.Close();
  qryUsuarios_.Open();
}

void NotesController::FormClose() {
  qryNotas_.Close();
  qryArchivos_.Close();
  qryEmpleados_.Close();
}

std::array<std::string, 3> NotesController::StatusPanels() const {
  return {FUsuario_, kStatusText, shownAt_};
}

NotesController::Buttons NotesController::NotesButtons() const {
  Buttons b;
  b.remove = b.edit = b.post = b.cancel = true;
  // View mode gets the same full set as List; only Single loses movement and insertion.
  if (mode_ != Mode::Single) b.first = b.prior = b.next = b.last = b.insert = true;
  return b;
}

NotesController::Buttons NotesController::FileButtons() const {
  Buttons b;
  if (!qryArchivos_.Active()) return b;
  // A row in edit can only be posted or cancelled. Otherwise adding needs a saved note that is not
  // itself being edited, while removing and editing need at least one file.
  if (Editing(qryArchivos_)) {
    b.post = b.cancel = true;
  } else {
    b.insert = FRMT_NOTA_ > 0 && !Editing(qryNotas_);
    b.remove = b.edit = !qryArchivos_.IsEmpty();
  }
  return b;
}

std::string NotesController::ReportVariable(const std::string& name) const {
  // The name is compared without regard to case, and any other name yields an empty string.
  return SameText(name, "gStCodUsua") ? FUsuario_ : std::string();
}

// ---- server

DataPacket NotesController::Query(const std::string& sql, const std::vector<ParamValue>& params) {
  return services_.connection->AppServer().GetRecords(kProviderConsulta, sql, params);
}

// The server numbers among every note of the form, the personal notes of others included, which
// this user's statements do not see.
Variant NotesController::HighestNumber(const std::string& form) {
  // The first argument packs the method name and the form; the second is the slot the call fills
  // with its answer.
  std::vector<Variant> args = {VarArrayOf({Variant("MaximoNota"), Variant(form)}), Variant()};
  const int status = services_.connection->AppServer().CallMethod("Generic", args).AsInteger();
  // An answer that is not an array becomes an empty one (bounds 0 to -1), so the count check below
  // rejects it instead of reading past the end.
  const VariantArray out = args[1].IsArray() ? args[1].AsArray() : VariantArray(0, -1);
  // [error text, highest number]
  if (status != 0 || out.Count() < 2)
    throw Error("No se pudo numerar la nota: " +
                (out.Count() > 0 ? VarToStr(out[out.LowBound()]) : std::string()));
  // Indexed from the array's own lower bound, which need not be 0. The value may be null, which
  // AntesDeGuardar treats as no notes yet.
  return out[out.LowBound() + 1];
}

TDateTime NotesController::ServerDate() { return services_.connection->ServerNow(); }

void NotesController::RefreshDetails() {
  // A note still being inserted does not count as saved: FRMT_NOTA_ becomes 0 and both lists are
  // opened with a null number. They are reopened even then, so rows of the previous note do not
  // linger.
  const bool saved =
      qryNotas_.Active() && !qryNotas_.IsEmpty() && qryNotas_.State() != DataSetState::Insert;
  const Variant number = saved ? qryNotas_.FieldByName("RMT_NOTA").Value() : Variant::Null();
  const std::string form = saved ? Str(qryNotas_, "FOR_NOTA") : std::string();
  FRMT_NOTA_ = number.IsEmptyOrNull() ? 0 : number.AsInteger();
  qryArchivos_.Close();
  SetParams(qryArchivos_,
            {Text("PST_FOR_NOTA", UpperCase(Trim(form))), Number("PIN_RMT_NOTA", number)});
  qryArchivos_.Open();
  qryEmpleados_.Close();
  SetParams(qryEmpleados_, {Text("FOR_NOTA", form), Number("RMT_NOTA", number)});
  qryEmpleados_.Open();
}

// ---- the note

void NotesController::Nuevo() { qryNotas_.Append(); }
void NotesController::Editar() { qryNotas_.Edit(); }
void NotesController::Guardar() { qryNotas_.Post(); }
void NotesController::Cancelar() { qryNotas_.Cancel(); }

void NotesController::NotaNueva() {
  TDataSet& d = qryNotas_;
  d.FieldByName("ALE_NOTA").SetAsString("N");
  // Must follow the ALE_NOTA line: that assignment fires AlertaCambiada, which sets MOS_NOTA to
  // "N" for an alert that is off. In the reverse order a new note would end up with "N".
  d.FieldByName("MOS_NOTA").SetAsString("S");
  d.FieldByName("USU_NOTA").SetAsString(FUsuario_);
  d.FieldByName("USU_ALTE").SetAsString(FUsuario_);
  d.FieldByName("FOR_NOTA").SetAsString(FNombreForma_);
  // One reading of the local clock serves both FEC_NOTA and the audit stamp, so the two agree.
  // Files and employees are stamped with the server's time instead.
  const TDateTime now = services_.clock->Now();
  d.FieldByName("FEC_NOTA").SetAsDateTime(now);
  d.FieldByName("TIP_ALER").SetAsString("U");
  StampAudit(d, &FUsuario_, now, "A");
  // For a record's notes the field value also becomes the initial topic. A form-level note starts
  // without one, and AntesDeGuardar refuses it until a topic is entered.
  if (!FNombreCampo_.empty()) {
    d.FieldByName("CAM_NOTA").SetAsString(FNombreCampo_);
    d.FieldByName("TEM_NOTA").SetAsString(FTemaCampo_);
    d.FieldByName("CON_CAMP").SetAsString(FTemaCampo_);
  }
}

// Stamped on entering edit, not on saving, and without passing a user.
void NotesController::NotaEditada() { StampAudit(qryNotas_, nullptr, ServerDate(), "M"); }

void NotesController::AlertaCambiada() {
  // Keeps the handler from running inside itself should one of the writes below lead back to
  // ALE_NOTA.
  if (settingAlert_) return;
  settingAlert_ = true;
  TDataSet& d = qryNotas_;
  // Only "N" counts as off here, while AlertaActiva asks for exactly "S"; an empty value is
  // therefore on for this method and inactive for that one.
  const bool off = Str(d, "ALE_NOTA") == "N";
  d.FieldByName("CUM_ALER").SetAsString("N");
  // Every switch of the alert drops the mail mark, so it has to be set again after the switch for
  // DespuesDeGuardar to send anything.
  d.FieldByName("COR_ALER").SetAsString("N");
  d.FieldByName("MOS_NOTA").SetAsString(off ? "N" : "S");
  if (off) {
    d.FieldByName("FEC_ALER").Clear();
    d.FieldByName("PRI_ALER").Clear();
  } else {
    // Priority starts at "1" (Media), but FEC_ALER is left alone: with no date yet, the note
    // cannot be saved until one is given.
    d.FieldByName("PRI_ALER").SetAsString("1");
  }
  settingAlert_ = false;
}

void NotesController::SetAlerta(bool on) {
  // The field can only be written in edit or insert state. Writing it then fires AlertaCambiada,
  // which adjusts the dependent fields.
  if (!Editing(qryNotas_)) qryNotas_.Edit();
  qryNotas_.FieldByName("ALE_NOTA").SetAsString(on ? "S" : "N");
}

bool NotesController::AlertaActiva() const {
  return qryNotas_.Active() && !qryNotas_.IsEmpty() && Str(qryNotas_, "ALE_NOTA") == "S";
}

int NotesController::Prioridad() const {
  if (!qryNotas_.Active()) return -1;
  const std::string p = Str(qryNotas_, "PRI_ALER");
  // Compares the exact text, so "2" gives 2, while null, empty or any other code gives -1.
  return p == "0" ? 0 : p == "1" ? 1 : p == "2" ? 2 : -1;
}

void NotesController::SetPrioridad(int index) {
  if (!Editing(qryNotas_)) qryNotas_.Edit();
  TField& f = qryNotas_.FieldByName("PRI_ALER");
  // Clearing is accepted here, but AntesDeGuardar refuses to save an active alert without a
  // priority.
  if (index < 0 || index > 2)
    f.Clear();
  else
    f.SetAsString(std::to_string(index));
}

void NotesController::AntesDeGuardar() {
  TDataSet& d = qryNotas_;
  // The checks come before the numbering, so an incomplete note is turned down without asking the
  // server for a number.
  if (Str(d, "ALE_NOTA") == "S") {
    if (d.FieldByName("FEC_ALER").IsNull())
      throw Error("No Existe Fecha de Control Para Cumplimiento de Alerta!!");
    if (d.FieldByName("PRI_ALER").IsNull()) throw Error("No Existe Prioridad de Alerta!!");
  }
  // Trimmed first, so a topic made only of blanks is refused as well.
  if (Trim(Str(d, "TEM_NOTA")).empty()) throw Error("No Existe Tema/Objeto de NOTA/ALERTA!!!");
  TField& number = d.FieldByName("RMT_NOTA");
  // Only a note without a number gets one; an edited note keeps its own, which its files and
  // employees refer to. If the highest number is 7 the note becomes 8; a null highest makes it 1.
  if (number.IsNull()) {
    const Variant highest = HighestNumber(Str(d, "FOR_NOTA"));
    FRMT_NOTA_ = highest.IsEmptyOrNull() ? 1 : highest.AsInteger() + 1;
    number.SetAsInteger(FRMT_NOTA_);
  }
}

void NotesController::DespuesDeGuardar() {
  // If sending fails, the Error leaves here: gBoModificado_ is not set by this save and no mail
  // goes out.
  ApplyNow(qryNotas_);
  gBoModificado_ = true;
  // Has to come before the mail, because MailContent lists the files from the dataset reloaded
  // here. COR_ALER is not reset afterwards, so a later save with it still "S" sends again.
  RefreshDetails();
  if (Str(qryNotas_, "COR_ALER") == "S") EnviarCorreo();
}

bool NotesController::Eliminar() {
  if (!qryNotas_.Active() || qryNotas_.IsEmpty()) return false;
  // An unsaved note is simply dropped without a question. The result is false here too, so false
  // does not always mean that the person declined.
  if (qryNotas_.State() == DataSetState::Insert) {
    qryNotas_.Cancel();
    return false;
  }
  if (!services_.prompt->AskYesNo("Desea Eliminar el Registro?", FTituloForma_)) return false;
  // The linked employees would otherwise outlive their note and attach to the next note that
  // gets its number.
  if (qryEmpleados_.Active() && !qryEmpleados_.IsEmpty())
    throw Error("Existen detalles de correo que deben ser eliminados antes de eliminar la nota.");
  // The second question comes before anything is deleted, so declining it leaves both the note and
  // its files as they were.
  if (qryArchivos_.Active() && !qryArchivos_.IsEmpty()) {
    if (!services_.prompt->AskYesNo(
            "La nota seleccionada contiene archivos asociados que serán eliminados.\r\nDesea continuar?",
            FTituloForma_))
      return false;
    // Goes back to the last row on each pass, and ends when the dataset is empty.
    while (!qryArchivos_.IsEmpty()) {
      qryArchivos_.Last();
      qryArchivos_.Delete();
    }
  }
  // The files have to go first: this fires AfterDelete, whose RefreshDetails reloads qryArchivos_
  // for whichever note is current next, and a loop placed after it would delete that note's files.
  qryNotas_.Delete();
  gBoModificado_ = true;
  return true;
}

// ---- mail

NoteMailContent NotesController::MailContent() {
  const TDataSet& d = qryNotas_;
  NoteMailContent c;
  c.topic = Str(d, "TEM_NOTA");
  if (!d.FieldByName("FEC_ALER").IsNull()) c.alertDate = d.FieldByName("FEC_ALER").AsDateTime();
  c.priority = Str(d, "PRI_ALER");
  for (int i = 0; i < 5; ++i) {
    const TField& line = d.FieldByName("DES_NOT" + std::to_string(i + 1));
    // A null line stays unset and is left out of the mail body, while an empty but non-null one is
    // kept.
    if (!line.IsNull()) c.lines[i] = line.AsString();
  }
  c.text = Str(d, "LIT_NOTA");
  if (qryArchivos_.Active()) {
    const TField& path = qryArchivos_.FieldByName("RUT_FILE");
    const TField& description = qryArchivos_.FieldByName("DES_FILE");
    // Reads the rows by index, so the file selected in the window stays the current one.
    for (int row = 0; row < qryArchivos_.RowCount(); ++row)
      c.files.push_back({Trim(VarToStr(qryArchivos_.RowValue(row, path))),
                         VarToStr(qryArchivos_.RowValue(row, description))});
  }
  return c;
}

void NotesController::EnviarCorreo() {
  IPrompt& prompt = *services_.prompt;
  IAppServer& server = services_.connection->AppServer();
  MailSettings settings;
  std::optional<MailSender> sender;
  std::string to;
  // Failures are shown, not thrown: DespuesDeGuardar calls this once the note is already on the
  // server, and an Error leaving here would make a completed save look failed.
  try {
    settings = services_.mailSettings();
    sender = ReadMailSender(server, FUsuario_, settings);
    // Without a mailbox, or without the password the login needs, nothing is sent.
    if (!sender) return;
    to = ReadUserMailbox(server, Str(qryNotas_, "USU_ALTE"));
  } catch (const Error& e) {
    prompt.ShowInfo(FailureText(e), FTituloForma_);
    return;
  }
  if (to.empty()) {
    prompt.ShowInfo("El usuario alterno no tiene buzón de correo.", FTituloForma_);
    return;
  }
  // The message is built inside the callback, so an attachment that cannot be read fails within
  // DeliverMail. The callback refers to locals of this method and must not be kept after the call
  // returns.
  DeliverMail(prompt, FTituloForma_, services_.sendMail, settings, sender->login, [&] {
    return NoteMail(MailContent(), sender->address, {to, ""});
  });
}

// ---- files

void NotesController::NuevoArchivo() {
  // A file row carries its note's number, so the note must be saved and out of edit before one is
  // added.
  if (FRMT_NOTA_ <= 0 || Editing(qryNotas_))
    throw Error("Guarde la nota antes de asociarle archivos.");
  qryArchivos_.Append();
}

void NotesController::ArchivoNuevo() {
  TDataSet& f = qryArchivos_;
  StampAudit(f, &FUsuario_, ServerDate(), "A");
  // Form and number are copied from the current note; they are what RefreshDetails later selects
  // the files by.
  f.FieldByName("FOR_NOTA").SetAsString(Str(qryNotas_, "FOR_NOTA"));
  f.FieldByName("RMT_NOTA").SetAsInteger(FRMT_NOTA_);
}

void NotesController::ArchivoEditado() { StampAudit(qryArchivos_, &FUsuario_, ServerDate(), "A"); }

void NotesController::BuscarArchivo() {
  if (!services_.fileDialog) return;
  // The dialog opens on the current path: "/docs/a.pdf" gives folder "/docs" and name "a.pdf".
  // With no path both are empty.
  const std::filesystem::path current =
      qryArchivos_.Active() ? std::filesystem::path(Trim(Str(qryArchivos_, "RUT_FILE")))
                            : std::filesystem::path();
  FileRequest request;
  request.title = "Archivo a Adicionar";
  request.folder = current.parent_path();
  request.fileName = current.filename().string();
  const std::optional<std::filesystem::path> chosen = services_.fileDialog->OpenFile(request);
  if (!chosen) return;
  // Reached only after a file is chosen, so cancelling the dialog leaves the row untouched. A row
  // already in edit is reused, an empty list gets a new row, which NuevoArchivo may refuse, and
  // otherwise the current row is edited.
  if (!Editing(qryArchivos_)) qryArchivos_.IsEmpty() ? NuevoArchivo() : qryArchivos_.Edit();
  qryArchivos_.FieldByName("RUT_FILE").SetAsString(Trim(chosen->string()));
}

void NotesController::AbrirArchivo() {
  if (!qryArchivos_.Active() || qryArchivos_.IsEmpty()) return;
  try {
    services_.shell->OpenDocument(Trim(Str(qryArchivos_, "RUT_FILE")));
  } catch (const Error& e) {
    services_.prompt->ShowError(std::string("Error al Abrir el Archivo: ") + FailureText(e),
                                kFileErrorCaption);
  }
}

// ---- linked employees

void NotesController::RefuseWhileNoteEdits() {
  // Saving the note reloads the employees, which would discard a row still being typed, so the two
  // are not edited at once.
  if (Editing(qryNotas_)) throw Error("Guarde la nota antes de modificar sus empleados.");
  if (qryEmpleados_.State() == DataSetState::Browse && FRMT_NOTA_ <= 0)
    throw Error("Guarde la nota antes de asociarle empleados.");
}

void NotesController::NuevoEmpleado() { qryEmpleados_.Append(); }

std::string NotesController::EmployeeName(double code) {
  // This runs for the calculated name field, so the cache spares a server query each time a row is
  // recalculated.
  const auto found = employeeNames_.find(code);
  if (found != employeeNames_.end()) return found->second;
  const DataPacket p = Query(SqlEmpleado(), {{"P_COD_EMPL", FieldType::Float, Variant(code)}});
  std::string name;
  for (const auto& row : p.rows) {
    // The first row whose fifth column is "A" wins. Columns 3 and 2 are joined in that order, so
    // "ANA" in 3 and "RUIZ" in 2 give "ANA RUIZ".
    if (Trim(VarToStr(row[4])) != "A") continue;
    name = Trim(VarToStr(row[3])) + " " + Trim(VarToStr(row[2]));
    break;
  }
  // An empty name is stored as well, so a code with no matching row is queried only once.
  return employeeNames_[code] = name;
}

void NotesController::EmpleadoCambiado() {
  TDataSet& d = qryEmpleados_;
  const TField& code = d.FieldByName("COD_EMPL");
  if (code.IsNull()) return;
  // Queries even when the name is cached, because the company column COD_EMPR is needed too; the
  // cached name is renewed along the way. Without a matching row COD_EMPR keeps its earlier value.
  const DataPacket p =
      Query(SqlEmpleado(), {{"P_COD_EMPL", FieldType::Float, Variant(code.AsFloat())}});
  for (const auto& row : p.rows) {
    if (Trim(VarToStr(row[4])) != "A") continue;
    d.FieldByName("COD_EMPR").SetValue(row[0]);
    employeeNames_[code.AsFloat()] = Trim(VarToStr(row[3])) + " " + Trim(VarToStr(row[2]));
    return;
  }
}

void NotesController::EmpleadoCalculado() {
  TDataSet& d = qryEmpleados_;
  const TField& code = d.FieldByName("COD_EMPL");
  // A null code gives an empty name without a query, as in a row whose code has not been entered
  // yet.
  d.FieldByName("DtfNmbEmpleado")
      .SetAsString(code.IsNull() ? std::string() : EmployeeName(code.AsFloat()));
}

// ---- printing

void NotesController::Imprimir(uintptr_t applicationHandle) {
  // The symbol is found by name and cast, so the compiler cannot check PImprimirNotaFn against the
  // library; both must change together. When the symbol is missing, printing does nothing.
  auto print = reinterpret_cast<PImprimirNotaFn>(SuiteLibrarySymbol("QOpNota", "PImprimirNota"));
  if (!print) return;
  // Named locals keep the strings alive until the call returns; Get() on temporaries in an earlier
  // statement would leave dangling pointers.
  const Bstr user = Bstr::FromUtf8(FUsuario_), sql = Bstr::FromUtf8(qryNotas_.CommandText()),
             alias = Bstr::FromUtf8(FAliasName_), value = Bstr::FromUtf8(FTemaCampo_),
             field = Bstr::FromUtf8(FNombreCampo_), form = Bstr::FromUtf8(FNombreForma_);
  // The six strings share one type, so a swapped pair would still compile; their order must follow
  // what the library expects.
  print(applicationHandle, services_.connection, user.Get(), sql.Get(), alias.Get(), value.Get(),
        field.Get(), form.Get());
}

}  // namespace quorix

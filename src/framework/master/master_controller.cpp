/*
 * Takes the decisions of a maintenance window and leaves the drawing to the view and the questions
 * to the prompt. Start reads the login answer and goes through permissions, company list, date
 * format, company change and first load, in that order; permissions_, the application's tag and
 * firstLoad_ carry the outcome to the later events. HookMainDataset puts this object's checks in
 * front of the main dataset's own handlers, so rights are tested at each delete, edit and insert,
 * and refused updates arrive in ShowUpdateError. The destructor takes the hook away again.
 */
#include "framework/master/master_controller.h"

#include <algorithm>

#include "data/field.h"
#include "framework/master/connection_line.h"
#include "framework/master/grid_color_names.h"
#include "framework/master/master_statements.h"
#include "platform/date_time.h"
#include "platform/error.h"
#include "platform/format_date.h"
#include "platform/ini_file.h"
#include "platform/text.h"
#include "session/application.h"
#include "session/comma_text.h"

namespace quorix {

namespace {

// Element `i` of the login answer, empty when the answer is shorter.
Variant Element(const Variant& answer, int i) {
  if (!answer.IsArray()) return {};
  const VariantArray& a = answer.AsArray();
  // The array's own bounds are tested, so a shorter answer reads as empty values instead of
  // failing.
  return i >= a.LowBound() && i <= a.HighBound() ? a[i] : Variant();
}

// Null and empty both become "", so callers need only test for an empty text.
std::string Text(const Variant& v) { return v.IsEmptyOrNull() ? std::string() : v.AsString(); }

bool IsText(FieldType t) { return t == FieldType::String || t == FieldType::Memo; }

}  // namespace

// Prepares the two helper datasets without opening them: cmbEmpresaChange fills PSM_COD_EMPR
// before each open, and LoadProgramVariables gives cdsTemporal_ its statement.
MasterController::MasterController(TApplication& app, SDCOMConnection& connection,
                                   SClientDataSet& main, TQSDBQbe& qbe, IPrompt& prompt,
                                   IMasterView& view, MasterSession session)
    : app_(app),
      connection_(connection),
      main_(main),
      qbe_(qbe),
      prompt_(prompt),
      view_(view),
      session_(std::move(session)),
      listaBeforePost_([this] { return BuscarFechaServidor(); }) {
  cdsGnEmpre_.SetRemoteServer(&connection_);
  cdsGnEmpre_.ProviderName = "DtsGnEmpre";
  cdsGnEmpre_.SetCommandText(
      "SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR FROM GN_EMPRE "
      "WHERE COD_EMPR = :PSM_COD_EMPR");
  cdsTemporal_.SetRemoteServer(&connection_);
  cdsTemporal_.ProviderName = "DtsPTemporal";
  cdsTemporal_.AutoApply = false;
}

MasterController::~MasterController() {
  // The main dataset may outlive the window's decisions: it gets its own handlers back.
  if (!hooked_) return;
  // Reached only after a hook; otherwise the saved handlers are empty and would wipe out the
  // dataset's own. The main dataset must still exist at this point.
  main_.AfterOpen = savedAfterOpen_;
  main_.BeforeDelete = savedBeforeDelete_;
  main_.BeforeEdit = savedBeforeEdit_;
  main_.BeforeInsert = savedBeforeInsert_;
  main_.AfterCancel = savedAfterCancel_;
  main_.ReconcilePrompt = savedReconcilePrompt_;
}

// Keeps the present handlers and installs this object's, which call the kept ones after their own
// work. Call it once: a second call would keep this object's own handlers as the previous ones,
// and each would then call itself without end.
void MasterController::HookMainDataset() {
  savedAfterOpen_ = main_.AfterOpen;
  savedBeforeDelete_ = main_.BeforeDelete;
  savedBeforeEdit_ = main_.BeforeEdit;
  savedBeforeInsert_ = main_.BeforeInsert;
  main_.AfterOpen = [this](TDataSet& ds) { AfterOpenMaestro(ds); };
  main_.BeforeDelete = [this](TDataSet& ds) { BeforeDeleteMaestro(ds); };
  main_.BeforeEdit = [this](TDataSet& ds) { BeforeEditMaestro(ds); };
  main_.BeforeInsert = [this](TDataSet& ds) { BeforeInsertMaestro(ds); };
  savedAfterCancel_ = main_.AfterCancel;
  main_.AfterCancel = [this](TDataSet& ds) { AfterCancelMaestro(ds); };
  savedReconcilePrompt_ = main_.ReconcilePrompt;
  main_.ReconcilePrompt = this;
  hooked_ = true;
}

// Element 4 of the answer is the blocking flag and element 3 the reason to show. An absent flag
// counts as not blocked, and a flag without a reason gets the general text.
bool MasterController::CheckUser(const Variant& answer) {
  if (session_.user.empty()) {
    prompt_.ShowError("Quorix\nNo Existe Usuario de Conexión a Quorix!!", session_.title);
    return false;
  }
  if (Element(answer, 4).IsEmptyOrNull() || !Element(answer, 4).AsBoolean()) return true;
  const std::string reason = Text(Element(answer, 3));
  prompt_.ShowError(
      "Quorix\n" + (reason.empty() ? std::string("Verifique Permisos de Usuarios y Empresas. "
                                                 "Bloqueado Acceso!")
                                   : reason),
      session_.title);
  return false;
}

// Returns false, with the error already shown, when element 6 denies access to the companies; by
// then permissions and user are on the view, but nothing has been opened. The date format must
// reach the query button before Inicializar, and the company must be set before FirstLoad, whose
// condition reads it from the application's tag.
bool MasterController::Start(const Variant& answer) {
  engine_ = Text(Element(answer, 0));
  ApplyPermissions(Text(Element(answer, 11)));
  view_.ShowUser(session_.windowsUser + ":" + session_.user);
  view_.ShowProgram(session_.program);
  maquina_ = session_.machine.substr(0, 50);
  dirIP_ = session_.addresses.empty() ? std::string() : session_.addresses.front();
  if (!Element(answer, 6).AsBoolean()) {
    prompt_.ShowError(
        "El Usuario \"" + session_.user + "\" no tiene permisos para la(s) empresa(s) del sistema.",
        session_.title);
    return false;
  }
  const std::vector<std::string> codes = ParseCommaText(Text(Element(answer, 7)));
  const std::vector<std::string> names = ParseCommaText(Text(Element(answer, 8)));
  view_.FillCompanies(codes, names);
  // A session company that is not in the list falls back to the first one. With codes 1, 2, 5 and
  // session company 5, chosen is 2; with no codes the view gets -1 and the company change below
  // gets "0".
  int chosen = 0;
  for (size_t i = 0; i < codes.size(); ++i)
    if (Trim(codes[i]) == Trim(session_.company)) chosen = static_cast<int>(i);
  view_.SelectCompany(codes.empty() ? -1 : chosen);
  colorsChanged_ = false;
  if (const std::string format = Text(Element(answer, 13)); !format.empty()) {
    // The client's date-time text follows the new format when it could be read.
    TDateTime client;
    try {
      client = ParseDateTime(Trim(session_.clientDate));
    } catch (const Error&) {
      // Zero marks a text that could not be read, and the test below then leaves the client's date
      // text as it came.
      client = TDateTime();
    }
    formatoFecha_ = format;
    qbe_.FormatoFecha = format;
    if (client.Value() != 0) {
      // The time is written only when there is one; a date at midnight is shown as a bare date.
      const bool withTime = client.TimePart() != 0;
      session_.clientDate = FormatDateTime(withTime ? format + " hh:nn:ss" : format, client);
    }
  }

  qbe_.Inicializar(permissions_.auditor);
  cmbEmpresaChange(codes.empty() ? std::string("0") : codes[chosen]);
  FirstLoad();
  clipboard_.SetCopyPaste(false);

  svrVersion_ = Text(Element(answer, 9));
  svrDate_ = Text(Element(answer, 10));
  valorSesion_ = Element(answer, 12);
  const Variant threads = Element(answer, 14);
  // At least one thread: an absent, zero or negative count becomes 1.
  cantHilos_ = threads.IsEmptyOrNull() ? 1 : std::max(1, threads.AsInteger());
  const Variant flag = Element(answer, 15);
  const bool serverFlag = !flag.IsEmptyOrNull() && flag.AsBoolean();
  serverFlag_ = serverFlag;
  infoBde_ =
      InfoBde(engine_, Text(Element(answer, 1)), Text(Element(answer, 2)), session_.connectionKind);
  view_.ShowConnectionLine(infoBde_);
  view_.PaintEnginePanel(EngineColor(engine_, serverFlag, kSqliteEngineColor));
  return true;
}

// Spreads the rights over view and dataset. Automatic editing is only switched off here;
// AfterOpenMaestro switches it on once it knows whether there are rows. The button set is kept in
// navigatorButtons_ because cmbEmpresaChange takes Insert out and puts it back.
void MasterController::ApplyPermissions(const std::string& userTypeString) {
  permissions_ = PermissionsOf(userTypeString);
  navigatorButtons_ = permissions_.Navigator();
  if (!permissions_.Modify()) view_.SetAutoEdit(false);
  main_.SetReadOnly(permissions_.ReadOnly());
  view_.ShowNavigatorButtons(navigatorButtons_);
  view_.EnableQuery(permissions_.Consult());
  view_.EnablePrint(permissions_.Print());
  view_.ShowGroupMenus(permissions_.GroupDeleteRecord(), permissions_.GroupDeleteStatement(),
                       permissions_.GroupUpdateRecord(), permissions_.GroupUpdateStatement());
}

// Moves query button, company name, application tag, navigator and server to the new company.
// During the first load it runs no query on the main dataset, since FirstLoad opens it right
// afterwards.
void MasterController::cmbEmpresaChange(const std::string& code) {
  const int company = static_cast<int>(StrToInt64(Trim(code)));
  qbe_.FCodEmpr = std::to_string(company);
  cdsGnEmpre_.Close();
  cdsGnEmpre_.Params().ParamByName("PSM_COD_EMPR").SetAsSmallInt(static_cast<int16_t>(company));
  cdsGnEmpre_.Open();
  view_.ShowCompanyName(
      cdsGnEmpre_.IsEmpty() ? std::string() : Trim(cdsGnEmpre_.FieldByName("INI_EMPR").AsString()));

  if (company != 0) {
    app_.SetTag(company);
    // Insert comes back only if company 0 had taken it away, so a user without that right does not
    // gain it by switching companies.
    if (insertHiddenForAllCompanies_) navigatorButtons_ |= Bit(NavigatorButton::Insert);
    insertHiddenForAllCompanies_ = false;
    // The condition matches no row, so the grid stays empty after a change until the next query.
    if (!firstLoad_) qbe_.Kquery(" AND 1=0");
    view_.PaintStatusPanels(std::to_string(company) == Trim(permissions_.company));
  } else {
    app_.SetTag(0);
    // Remembers that the button was there. Choosing 0 twice keeps the mark, because the second
    // time the button is already gone and the mark is left alone.
    if (navigatorButtons_ & Bit(NavigatorButton::Insert)) insertHiddenForAllCompanies_ = true;
    navigatorButtons_ &= static_cast<NavigatorButtons>(~Bit(NavigatorButton::Insert));
    if (!firstLoad_) qbe_.Kquery(qbe_.Tag != 0 ? " AND 1=0" : " WHERE 1=0");
  }
  view_.ShowNavigatorButtons(navigatorButtons_);
  AsignaEmpresa(app_.Tag());
  // On the first call this comes before FirstLoad, so the launch condition that PositionedLoad
  // appends is not part of filterBase_.
  filterBase_ = main_.CommandText();
  LoadProgramVariables();
}

void MasterController::AsignaEmpresa(int company) {
  // The method takes a single argument, itself an array holding the company.
  std::vector<Variant> args = {VarArrayOf({Variant(company)})};
  connection_.AppServer().CallMethod("AsignaEmpresa", args);
}

// Rebuilds the list of variable names of this program, in upper case and trimmed, as is the
// program code it searches by. An empty list disables the variable flags.
void MasterController::LoadProgramVariables() {
  variables_.clear();
  cdsTemporal_.SetCommandText(kProgramVariablesSql);
  cdsTemporal_.Params().ParamByName("P_COD_PROG").SetAsString(UpperCase(Trim(session_.program)));
  cdsTemporal_.Open();
  for (cdsTemporal_.First(); !cdsTemporal_.Eof(); cdsTemporal_.Next())
    variables_.push_back(UpperCase(Trim(cdsTemporal_.Fields(0).AsString())));
  cdsTemporal_.Close();
  view_.EnableVarFlags(!variables_.empty());
}

std::string MasterController::MainAlias() const {
  return MainTableAlias(main_.CommandText(), main_.SMainTable);
}

// A launch condition has precedence; the plain open is used when PositionedLoad returns false.
// firstLoad_ is cleared last, so company changes run their own query only after a load has
// succeeded.
void MasterController::FirstLoad() {
  if (!PositionedLoad()) {
    main_.Close();
    main_.Open();
    if (permissions_.auditor) view_.AddAuditorColumns();
  }
  firstLoad_ = false;
}

// Opens the main dataset on the record named by the launch condition, or starts a new record with
// those values when there is none. Returns false before touching the dataset when there are no
// pairs or none names a known field; one matching column is enough to go on.
bool MasterController::PositionedLoad() {
  const std::vector<LaunchPair> pairs = LaunchPairs(session_.launchCondition);
  if (pairs.empty()) return false;
  // A dataset that knows its fields tells whether the condition names any; one that has not been
  // opened yet leaves it to the server.
  const bool fieldsKnown = main_.FieldCount() > 0 || !main_.FieldDefs().empty();
  bool names = !fieldsKnown;
  for (const LaunchPair& p : pairs) {
    if (main_.FindField(p.column)) names = true;
    for (const FieldDef& d : main_.FieldDefs())
      if (SameText(d.name, p.column)) names = true;
  }
  if (!names) return false;

  const std::string alias = MainAlias();
  std::vector<Variant> values;
  // LaunchConditions fills values while it builds its text, so the values travel as parameters and
  // not inside the statement.
  const std::string statement = main_.CommandText() +
                                CompanyCondition(qbe_.Tag != 0, alias, app_.Tag()) + " " +
                                LaunchConditions(pairs, alias, values);
  main_.Close();
  main_.SetCommandText(statement);
  // Binding follows SetCommandText, which brings in the parameters. They are numbered from 1:
  // values[0] goes to LaunchParam(1).
  for (size_t i = 0; i < values.size(); ++i)
    main_.Params().ParamByName(LaunchParam(i + 1)).SetValue(values[i]);
  main_.Open();
  if (main_.IsEmpty()) {
    // On a hooked dataset this passes through BeforeInsertMaestro, so the insert right applies
    // here too.
    main_.Append();
    for (const LaunchPair& p : pairs) {
      TField* field = main_.FindField(p.column);
      if (!field) continue;
      // Any field that is neither String nor Memo takes its value as a number; a pair whose column
      // is no field has been skipped above.
      if (IsText(field->DataType()))
        field->SetAsString(p.value);
      else
        field->SetAsFloat(static_cast<double>(StrToFloat(p.value)));
    }
  }
  return true;
}

void MasterController::AfterOpenMaestro(TDataSet& dataSet) {
  view_.SetAutoEdit(permissions_.Modify());
  view_.EnableEditButton(!dataSet.IsEmpty() && permissions_.Modify());
  // Without rows there is nothing to edit, whatever the rights say. The dataset's own handler runs
  // last and finds the view already set.
  if (dataSet.IsEmpty()) view_.SetAutoEdit(false);
  view_.ShowRecordCount(std::to_string(dataSet.RecordCount()));
  if (savedAfterOpen_) savedAfterOpen_(dataSet);
}

// Repeats the rule of AfterOpenMaestro as the data changes, so deleting the last row also disables
// editing. A closed dataset only has its count refreshed.
void MasterController::dtsFrmDataChange() {
  view_.ShowRecordCount(std::to_string(main_.RecordCount()));
  if (!main_.Active()) return;
  view_.SetAutoEdit(permissions_.Modify() && !main_.IsEmpty());
  view_.EnableEditButton(permissions_.Modify() && !main_.IsEmpty());
}

void MasterController::BeforeDeleteMaestro(TDataSet& dataSet) {
  // Abort leaves by an exception, which stops the deletion before the dataset's own handler hears
  // of it. The right is tested before the question, so nobody is asked about a deletion that
  // cannot happen.
  if (!permissions_.Delete()) Abort();
  if (askEachDelete_ && !prompt_.AskOkCancel("Eliminar Registro ?", session_.title)) Abort();
  if (savedBeforeDelete_) savedBeforeDelete_(dataSet);
}

void MasterController::BeforeEditMaestro(TDataSet& dataSet) {
  // correcting_ lets ShowUpdateError reopen a refused record for a user who may insert but not
  // modify.
  if (!permissions_.Modify() && !correcting_) Abort();
  if (savedBeforeEdit_) savedBeforeEdit_(dataSet);
}

void MasterController::BeforeInsertMaestro(TDataSet& dataSet) {
  if (!permissions_.Insert()) Abort();
  if (savedBeforeInsert_) savedBeforeInsert_(dataSet);
}

void MasterController::AcercadeQuorix1Click() {
  prompt_.ShowInfo(session_.title + "\nPrograma: " + session_.program +
                       "\nServidor: " + svrVersion_ + "  " + svrDate_ +
                       "\nCliente: " + session_.clientVersion + "  " + session_.clientDate,
                   "Acerca de Quorix");
}

// Loads the tool lists on the first click only. The flag drops after the lists are shown, so a
// failed read is tried again at the next click.
void MasterController::DBQbe1Click() {
  if (!bandera_) return;
  view_.ShowToolLists(ReadToolLists(connection_, session_.program));
  bandera_ = false;
}

TDateTime MasterController::BuscarFechaServidor() { return connection_.ServerNow(); }

void MasterController::spCopiarClick() { clipboard_.Copy(main_); }

void MasterController::SpbPegarClick() {
  clipboard_.Paste(main_, session_.user, [this] { return BuscarFechaServidor(); });
}

void MasterController::SpbCortarClick() { clipboard_.Cut(main_); }

ReconcileAction MasterController::ShowUpdateError(const ReconcileErrorInfo& info) {
  const char* caption = info.kind == UpdateKind::Delete   ? "Registro no eliminado"
                        : info.kind == UpdateKind::Insert ? "Registro no adicionado"
                                                          : "Registro no modificado";
  prompt_.ShowError(info.message, caption);
  // A deletion the server refused is undone: the record is shown again.
  if (info.kind == UpdateKind::Delete) return ReconcileAction::Cancel;
  // The refused record stays open for the person (whatever the rights, since it was theirs to
  // make), and what posted it stops there: the grid stays on it, the window stays open.
  correcting_ = true;
  // The flag is taken back on both ways out; left set, it would let BeforeEditMaestro accept later
  // edits from a user without the modify right.
  try {
    main_.Edit();
  } catch (...) {
    correcting_ = false;
    throw;
  }
  correcting_ = false;
  // Refused inserts and changes end here by exception, so only a refused deletion returns an
  // action.
  Abort();
}

void MasterController::AfterCancelMaestro(TDataSet& dataSet) {
  // The changes an auto-applying dataset still holds are those the server refused: cancelling
  // the correction returns the rows to what the database holds.
  if (main_.AutoApply && main_.ChangeCount() > 0) main_.CancelUpdates();
  if (savedAfterCancel_) savedAfterCancel_(dataSet);
}

bool MasterController::CanClose() {
  if (!main_.Active() ||
      (main_.State() != DataSetState::Edit && main_.State() != DataSetState::Insert))
    return true;
  switch (prompt_.AskYesNoCancel(kPendingChangesQuestion, session_.title)) {
    // Closing is allowed only when the post has brought the dataset back to browsing. A post
    // refused by the server on a hooked dataset leaves through the Abort in ShowUpdateError
    // instead.
    case PromptAnswer::Yes: main_.Post(); return main_.State() == DataSetState::Browse;
    case PromptAnswer::No: main_.Cancel(); return true;
    case PromptAnswer::Cancel: break;
  }
  return false;
}

// Saves changed colours if the user agrees, then reports the exit to the server. A failure in that
// report is swallowed so it cannot hold up closing, whereas a failure while writing the colours
// reaches the caller.
void MasterController::FormClose(const GridColors& colors, const std::filesystem::path& textsFile) {
  if (colorsChanged_ &&
      prompt_.AskYesNo("Desea Guardar La Nueva Configuración de Colores de La Grilla",
                       session_.title)) {
    // The folder may not exist yet, so it is created before the file is written.
    std::filesystem::create_directories(textsFile.parent_path());
    IniFile ini(textsFile);
    ini.WriteString("GRILLA", "ColorFilaA", ColorToString(colors.FColorA));
    ini.WriteString("GRILLA", "ColorFilaB", ColorToString(colors.FColorB));
    ini.WriteString("GRILLA", "ColorFoco", ColorToString(colors.FColorF));
    colorsChanged_ = false;
  }
  try {
    std::vector<Variant> args = {Variant(session_.program)};
    connection_.AppServer().CallMethod("ActualizarSalidas", args);
  } catch (const std::exception&) {
    // Leaving is reported as far as it can be.
  }
}

}  // namespace quorix

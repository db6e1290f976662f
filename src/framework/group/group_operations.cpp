/*
 * Reads the main statement back to work on the rows it selects. The sum runs on a second dataset,
 * so the main one keeps its rows and position. The record-by-record delete and update walk the
 * main dataset inside a GroupRun and send pending changes in batches through ApplyPending, while
 * the statement versions go to the server through Execute. Permission is checked before anything
 * else, and the confirmation comes before the first change. Both updates need SetUpdateDialog and
 * take their fields from the list PrepareLista builds; they end in Updated.
 */
#include "framework/group/group_operations.h"

#include <optional>
#include "components/qbe/base_statement.h"
#include "data/field.h"
#include "framework/group/filter_statements.h"
#include "framework/group/group_statements.h"
#include "framework/master/master_controller.h"

#include "platform/date_time.h"
#include "platform/format_float.h"
#include "platform/text.h"

namespace quorix {

namespace {

bool IsSumType(FieldType t) {
  return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::Float;
}

// The main dataset's params as named values: a statement read from it carries their markers.
NamedValues ParamsOf(const TClientDataSet& ds) {
  // Names are upper-cased because the group update reads the main statement upper-cased outside
  // quotes: a marker :cia comes out as :CIA and must find its value under that name.
  NamedValues out;
  for (int i = 0; i < ds.Params().Count(); ++i)
    out.emplace_back(UpperCase(ds.Params()[i].Name()), ds.Params()[i].Value());
  return out;
}

// While a group operation runs, the grid is frozen, the dataset's changes wait for the batch and
// the per-record question is not asked again for every row (the group question was asked); the
// dataset's own handlers (its change log, a window's) still run for every row.
class GroupRun {
 public:
  // AutoApply is copied in the initializer list, before the body switches it off; callers read the
  // former setting through AutoApply().
  GroupRun(SClientDataSet& ds, MasterController& master)
      : ds_(ds), master_(master), autoApply_(ds.AutoApply) {
    ds_.DisableControls();
    ds_.AutoApply = false;
    master_.SetAskEachDelete(false);
  }
  // Runs on an exception too, so a failed row or batch does not leave the grid frozen or AutoApply
  // off.
  ~GroupRun() {
    master_.SetAskEachDelete(true);
    ds_.AutoApply = autoApply_;
    ds_.EnableControls();
  }
  // A copy would undo the freeze a second time when it is destroyed.
  GroupRun(const GroupRun&) = delete;
  GroupRun& operator=(const GroupRun&) = delete;
  bool AutoApply() const { return autoApply_; }

 private:
  SClientDataSet& ds_;
  MasterController& master_;
  bool autoApply_;
};

}  // namespace

std::string UpdatedRecordsMessage(long long count) {
  return "Registros actualizados: " + std::to_string(count);
}

GroupOperations::GroupOperations(MasterController& master, SClientDataSet& main, TQSDBQbe& qbe,
                                 IPrompt& prompt, GroupSession session)
    : master_(master), main_(main), qbe_(qbe), prompt_(prompt), session_(std::move(session)) {
  scratch_.SetRemoteServer(&master_.Connection());
  scratch_.ProviderName = "DtsPTemporal";
  scratch_.AutoApply = false;
}

void GroupOperations::PrepareLista() {
  PLsGn_LiberarEstructura(lista_);
  PLsGn_GenerarEstructura(main_, lista_, qbe_.SQLUpperCase);
}

void GroupOperations::SumatoriaColumna(const TField* field) {
  if (!main_.Active() || main_.IsEmpty()) return;
  if (!field || !IsSumType(field->DataType())) {
    prompt_.ShowInfo(kSumTypeMessage, session_.title);
    return;
  }
  // A calculated or lookup field has no column in the statement's tables, so there is nothing the
  // server could sum.
  if (!field->IsDataField()) return;
  std::string statement = main_.CommandText();
  // A sorted column beside a lone SUM is rejected by servers such as PostgreSQL. Of "SELECT COD
  // FROM T WHERE CIA = :CIA ORDER BY COD" only "FROM T WHERE CIA = :CIA" goes on into the sum.
  if (const size_t order = FindSqlWord(statement, "ORDER"); order != std::string::npos)
    statement = statement.substr(0, order);
  const size_t from = FindSqlWord(statement, "FROM");
  if (from == std::string::npos) return;
  scratch_.Close();
  scratch_.SetCommandText(" SELECT SUM(" + AliasDot(master_.MainAlias()) +
                          UpperCase(field->FieldName()) + ")\r\n" + statement.substr(from));
  // The new statement has its own params. One that stood only in the replaced select list is not
  // found there and is skipped.
  for (int i = 0; i < main_.Params().Count(); ++i)
    if (TParam* p = scratch_.Params().FindParam(main_.Params()[i].Name())) {
      p->SetDataType(main_.Params()[i].DataType());
      p->SetValue(main_.Params()[i].Value());
    }
  scratch_.Open();
  const Variant sum = scratch_.Fields(0).Value();
  scratch_.Close();
  // SUM gives null when no row matches or every value is null; no box is shown then.
  if (sum.IsEmptyOrNull()) return;
  prompt_.ShowInfo(field->DisplayLabel() + " : " +
                       FormatFloat("#,###.##", static_cast<long double>(sum.AsDouble())),
                   session_.title);
}

// The flag comes from GroupRun, because main_.AutoApply is already false while the batch runs.
// With false the changes stay pending in the dataset. A failure is thrown again with the dataset's
// name in front and the statement kept.
void GroupOperations::ApplyPending(bool autoApply) {
  if (!autoApply || main_.ChangeCount() == 0) return;
  try {
    main_.ApplyUpdates(-1);
  } catch (const Error& e) {
    throw Error(main_.Name() + ": " + e.what(), e.Statement());
  }
}

void GroupOperations::LogRegistro1Click() {
  if (!master_.Permissions().Delete()) {
    prompt_.ShowWarning(kNoDeleteRightMessage, session_.title);
    return;
  }
  if (!prompt_.AskOkCancel(kDeleteByRecordQuestion, session_.title)) return;
  GroupRun run(main_, master_);
  // Declared after the GroupRun, so it is destroyed first and the progress window ends before the
  // grid is released.
  std::optional<ProgressScope> progress;
  if (progress_)
    progress.emplace(*progress_, session_.title, "Borrando los registros seleccionados",
                     main_.RecordCount());
  main_.First();
  int done = 0;
  // Delete leaves the cursor on the following row, so there is no Next; the loop ends when no row
  // is left.
  while (!main_.IsEmpty()) {
    main_.Delete();
    // With batches of 500 and 1200 rows, changes are applied at 500 and 1000, and the call after
    // the loop applies the last 200. A stop is only noticed right after a batch was applied.
    if (++done % applyBatch != 0) continue;
    ApplyPending(run.AutoApply());
    if (progress && !progress->Step(done)) break;
  }
  ApplyPending(run.AutoApply());
}

void GroupOperations::LogGeneral1Click() {
  if (!master_.Permissions().Delete()) {
    prompt_.ShowWarning(kNoDeleteRightMessage, session_.title);
    return;
  }
  TStringList sql;
  // Built before the question, so a statement over several tables throws before the user is asked
  // anything.
  GenerarSqlBorrado(main_.CommandText(), sql);
  if (!prompt_.AskYesNo(kDeleteByStatementQuestion, session_.title)) return;
  Execute(Trim(sql.Text()), Variant(), Variant(), Variant(), "D", ParamsOf(main_),
          kDeleteFailedMessage);
  // The rows in memory no longer exist on the server; the dataset stays closed here, unlike after
  // an update.
  main_.Close();
}

void GroupOperations::LogRegistro2Click() {
  if (!master_.Permissions().Modify()) {
    prompt_.ShowWarning(kNoUpdateRightMessage, session_.title);
    return;
  }
  if (!dialog_) throw Error("No hay diálogo de actualización en grupo");
  std::string pairs;
  std::vector<GroupChange> changes;
  if (!FboGn_EstructurarCambios(*dialog_, lista_, pairs, qbe_.SQLUpperCase, &changes,
                                qbe_.FormatoFecha, ServerYear()))
    return;
  if (!prompt_.AskOkCancel(kUpdateQuestion, session_.title)) return;
  std::vector<TField*> fields;
  // Looked up once, before the first row is edited. The pointers share the index of `changes` and
  // are used only while the dataset stays open.
  for (const GroupChange& c : changes) fields.push_back(&main_.FieldByName(c.field));
  int done = 0;
  {
    // The enclosing block ends the run before Updated closes and reopens the dataset, so controls
    // and AutoApply are restored by then.
    GroupRun run(main_, master_);
    std::optional<ProgressScope> progress;
    if (progress_)
      progress.emplace(*progress_, session_.title, "Actualizando los registros seleccionados",
                       main_.RecordCount());
    for (main_.First(); !main_.Eof(); main_.Next()) {
      main_.Edit();
      for (size_t i = 0; i < changes.size(); ++i) {
        // Numbers and dates are written as the values the dialog already converted; other letters
        // go in as the typed text.
        if (changes[i].letter == "N" || changes[i].letter == "D")
          fields[i]->SetValue(changes[i].value);
        else
          fields[i]->SetAsString(changes[i].text);
      }
      main_.Post();
      if (++done % applyBatch != 0) continue;
      ApplyPending(run.AutoApply());
      if (progress && !progress->Step(done)) break;
    }
    ApplyPending(run.AutoApply());
  }
  Updated(done);
}

void GroupOperations::LogGeneral2Click() {
  if (!master_.Permissions().Modify()) {
    prompt_.ShowWarning(kNoUpdateRightMessage, session_.title);
    return;
  }
  // Checked before the dialog opens, so nobody types values for a statement that cannot be built.
  if (!ReadsSingleTable(main_.CommandText())) throw Error(kSingleTableMessage);
  if (!dialog_) throw Error("No hay diálogo de actualización en grupo");
  std::string sql;
  NamedValues values;
  TStringList bloqueo;
  if (FboGn_EstructurarUpdate(*dialog_, lista_, bloqueo, qbe_.SQLUpperCase, session_.user, sql,
                              main_, values, qbe_.FormatoFecha, ServerYear()) != 1)
    return;
  if (!prompt_.AskOkCancel(kUpdateQuestion, session_.title)) return;
  // The condition taken from the main statement still carries that statement's markers, so their
  // values must travel with the dialog's PGU_n ones.
  for (auto& v : ParamsOf(main_)) values.push_back(std::move(v));
  Updated(Execute(Trim(sql), Variant(session_.user), Variant(master_.BuscarFechaServidor()),
                  Variant("M"), "E", values, kUpdateFailedMessage));
}

int GroupOperations::ServerYear() { return DecodeDate(master_.BuscarFechaServidor()).year; }

void GroupOperations::Updated(long long count) {
  prompt_.ShowInfo(UpdatedRecordsMessage(count), session_.title);
  main_.Close();
  main_.Open();
}

long long GroupOperations::Execute(const std::string& statement, const Variant& user,
                                   const Variant& time, const Variant& state,
                                   const std::string& logKind, const NamedValues& values,
                                   const std::string& failure) {
  std::vector<Variant> pairs;
  for (const auto& [name, value] : values) pairs.push_back(VarArrayOf({Variant(name), value}));
  // The second and third arguments are filled by the call: the changed-row counts, starting as an
  // empty array, and the error text.
  std::vector<Variant> args = {
      VarArrayOf({Variant(statement), user, time, state, Variant(logKind), VarArrayOf(pairs)}),
      Variant(VariantArray(0, -1)), Variant(std::string())};
  if (master_.Connection().AppServer().CallMethod("EjecutarSQL", args).AsInteger() == 1)
    throw Error(failure + "\n" + VarToStr(args[2]));
  // Without a count in the first element the result is 0, not an error.
  const Variant changed =
      args[1].IsArray() && args[1].AsArray().HighBound() >= 0 ? args[1].AsArray()[0] : Variant();
  return changed.IsEmptyOrNull() ? 0 : changed.AsInt64();
}

}  // namespace quorix

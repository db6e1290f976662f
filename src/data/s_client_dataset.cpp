/*
 * Keeps a remote dataset's statement in two forms, the line list and CommandText, and sends its
 * changes to the server as soon as they are made. An edit on either side runs through
 * SetCommandText, which closes the dataset and stops copying once both texts agree. Post and
 * deletion both end in ApplyAutomatically; a record refused there reaches OrvelReconcileError,
 * whose prompt picks the action.
 */
#include "data/s_client_dataset.h"

#include "platform/error.h"
#include "platform/failure_text.h"

namespace quorix {

namespace {
IReconcilePrompt* gDefaultPrompt = nullptr;
}

void IReconcilePrompt::SetDefault(IReconcilePrompt* prompt) { gDefaultPrompt = prompt; }
IReconcilePrompt* IReconcilePrompt::Default() { return gDefaultPrompt; }

const char* UpdateKindText(UpdateKind kind) {
  switch (kind) {
    case UpdateKind::Modify: return "Modified";
    case UpdateKind::Insert: return "Inserted";
    case UpdateKind::Delete: return "Deleted";
  }
  // A value other than the three handled above also reads as "Modified".
  return "Modified";
}

SClientDataSet::SClientDataSet(std::string name) : TClientDataSet(std::move(name)) {
  OnReconcileError = [this](TClientDataSet& ds, const EReconcileError& e, UpdateKind kind,
                            ReconcileAction& action) { OrvelReconcileError(ds, e, kind, action); };
  sql_.OnChange = [this] { SetCommandText(sql_.Text()); };
}

void SClientDataSet::SetCommandText(const std::string& text) {
  TClientDataSet::SetCommandText(text);
  Close();
  // This comparison ends the mutual copying. For "A\r\nB" the list splits the text and calls back
  // with "A\nB"; now both sides match, so CommandText ends up with plain "\n" breaks.
  if (sql_.Text() != CommandText()) sql_.SetText(CommandText());
}

void SClientDataSet::SetSQL(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  if (text == sql_.Text()) return;
  Close();
  sql_.BeginUpdate();
  sql_.Assign(lines);
  sql_.EndUpdate();
  // Needed when a caller's outer BeginUpdate still holds the list's notification back: CommandText
  // must follow at once all the same.
  if (CommandText() != sql_.Text()) SetCommandText(sql_.Text());
}

void SClientDataSet::Loaded() {
  if (!CommandText().empty() && CommandText() != sql_.Text()) sql_.SetText(CommandText());
}

void SClientDataSet::Post() {
  TClientDataSet::Post();
  ApplyAutomatically();
}

void SClientDataSet::ApplyAutomatically() {
  if (!AutoApply || ChangeCount() == 0) return;
  try {
    ApplyUpdates(-1);
  } catch (const SilentAbort&) {
    throw;  // a handler stopped the action and said why
  } catch (const Error& e) {
    throw Error(Name() + ": " + e.what(), e.Statement());
  } catch (const std::exception& e) {
    throw Error(Name() + ": " + FailureText(e));
  }
}

void SClientDataSet::OrvelReconcileError(TClientDataSet& dataSet, const EReconcileError& e,
                                         UpdateKind kind, ReconcileAction& action) {
  IReconcilePrompt* prompt = ReconcilePrompt ? ReconcilePrompt : IReconcilePrompt::Default();
  if (!prompt) throw DatabaseError(e.what());
  ReconcileErrorInfo info;
  info.kind = kind;
  info.message = e.what();
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    const TField& f = dataSet.Fields(i);
    if (!f.IsDataField()) continue;
    // A deletion shows its values only as old ones and an insertion only as new ones; a
    // modification shows both.
    if (kind == UpdateKind::Delete)
      info.fields.push_back({f.DisplayName(), {}, f.AsString()});
    else if (kind == UpdateKind::Insert)
      info.fields.push_back({f.DisplayName(), f.AsString(), {}});
    else
      info.fields.push_back({f.DisplayName(), f.AsString(), VarToStr(f.OldValue())});
  }
  action = prompt->ShowUpdateError(info);
  if (action != ReconcileAction::Cancel && kind != UpdateKind::Delete) dataSet.Edit();
}

void SClientDataSet::QuorixReconcileError(TClientDataSet&, const EReconcileError& e, UpdateKind,
                                          ReconcileAction&) {
  throw DatabaseError(e.what());
}

}  // namespace quorix

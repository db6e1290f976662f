/*
 * Keeps the audit trail by standing in three before-events of the watched dataset. The edit
 * handler takes a snapshot of the displayed texts, and the post handler compares it with the texts
 * about to be saved. Deletes and edits then share one path: Prepare checks that a record can be
 * written and fills the members it needs, TakeEmployee picks up the employee code field by field,
 * and WriteRecord turns those members into a row. Prepare must come first because it resets the
 * employee code. All this runs before the change itself, so an exception from Prepare stops the
 * user's delete or save.
 */
#include "components/change_log/q_dataset_log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "data/client_dataset.h"
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "data/s_query.h"
#include "data/string_list.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/workstation.h"

namespace quorix {

namespace {

// The condition is false for every row, so opening this brings the columns of GN_LOGBO and no
// records; the dataset serves only for appending.
constexpr const char* kLogStatement = "SELECT * FROM GN_LOGBO WHERE 1 = 0";
constexpr const char* kNotModifiable =
    "La consulta para las pistas de Auditoría debe ser modificable y de una sola tabla";

// The class name of a dataset as its users know it ("SClientDataSet").
std::string ClassName(const TDataSet& dataSet) {
  // typeid on a reference to a polymorphic object names its real class, not TDataSet. The
  // demangled text is allocated with malloc and has to be freed here; freeing null after a failure
  // does nothing, and the mangled name is used instead.
  const char* mangled = typeid(dataSet).name();
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  // Drops the namespaces: "quorix::SQuery" has its last "::" at 6, so the text from 8 on,
  // "SQuery", is returned.
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Case-insensitive: is `name` inside `list`?
bool NamedIn(const std::string& name, const std::string& list) {
  return FindText(list, name) != std::string::npos;
}

bool IsEmployeeField(const TField& field) { return SameText(field.FieldName(), "COD_EMPL"); }

}  // namespace

TQDatasetLog::TQDatasetLog() = default;

TQDatasetLog::~TQDatasetLog() { Detach(); }

void TQDatasetLog::Detach() {
  if (!dataSet_) return;
  // The writing dataset is freed soon after this, by SetDataSet or with the log itself, so the
  // remote dataset must forget it while it still exists.
  if (auto* remote = dynamic_cast<SClientDataSet*>(dataSet_); remote && cds_)
    remote->ForgetCompanion(static_cast<TClientDataSet&>(*cds_));
  // The installed handlers capture this log, so they must not outlive the attachment. A handler
  // assigned to the dataset after SetDataSet is overwritten here.
  dataSet_->BeforeDelete = std::move(savedBeforeDelete_);
  dataSet_->BeforeEdit = std::move(savedBeforeEdit_);
  dataSet_->BeforePost = std::move(savedBeforePost_);
  dataSet_->RemoveDataLink(this);
  dataSet_ = nullptr;
}

// The dataset is already going away, so nothing is given back to it. With the pointer null, a
// later Detach returns at once instead of touching a destroyed object.
void TQDatasetLog::DataSetDestroyed() {
  dataSet_ = nullptr;
  savedBeforeDelete_ = savedBeforeEdit_ = savedBeforePost_ = nullptr;
}

// Detaching comes first even when the same dataset is set again: otherwise the log's own handlers
// would be saved as the previous ones and would call themselves without end. The table and key
// belong to the old dataset, so they are searched again.
void TQDatasetLog::SetDataSet(TDataSet* dataSet) {
  Detach();
  cds_.reset();
  tableName_.clear();
  primaryKey_.clear();
  primaryKeySearched_ = false;
  dataSet_ = dataSet;
  if (!dataSet_) return;

  // An SClientDataSet is also a TClientDataSet, so it has to be tested first. A dataset of another
  // kind leaves cds_ null; it is still attached, but Prepare then refuses its deletes and edits.
  if (dynamic_cast<SClientDataSet*>(dataSet_)) {
    // The row is not sent on its own: it travels with the change it describes.
    auto cds = std::make_unique<SClientDataSet>("FCds");
    cds->SetCommandText(kLogStatement);
    cds->SMainTable = "GN_LOGBO";
    cds->AutoApply = false;
    cds_ = std::move(cds);
  } else if (dynamic_cast<TClientDataSet*>(dataSet_)) {
    auto cds = std::make_unique<TClientDataSet>("FCds");
    cds->SetCommandText(kLogStatement);
    cds_ = std::move(cds);
  } else if (dynamic_cast<SQuery*>(dataSet_)) {
    auto query = std::make_unique<SQuery>("FCds");
    query->SQL().SetText(kLogStatement);
    cds_ = std::move(query);
  }

  savedBeforeDelete_ = std::move(dataSet_->BeforeDelete);
  savedBeforeEdit_ = std::move(dataSet_->BeforeEdit);
  savedBeforePost_ = std::move(dataSet_->BeforePost);
  dataSet_->BeforeDelete = [this](TDataSet& d) { OnBeforeDelete(d); };
  dataSet_->BeforeEdit = [this](TDataSet& d) { OnBeforeEdit(d); };
  dataSet_->BeforePost = [this](TDataSet& d) { OnBeforePost(d); };
  dataSet_->AddDataLink(this);
}

void TQDatasetLog::OnBeforeDelete(TDataSet& dataSet) {
  // Runs before anything is logged, so when the dataset's own handler refuses the delete with an
  // exception, no row is written.
  if (savedBeforeDelete_) savedBeforeDelete_(dataSet);
  if (!Enabled) return;
  Prepare(false);
  TStringList lines;
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    const TField& field = dataSet.Fields(i);
    if (!field.IsDataField()) continue;
    lines.Add(field.DisplayName() + " = " + field.DisplayText());
    TakeEmployee(field);
  }
  WriteRecord("D", lines.Text());
}

void TQDatasetLog::OnBeforeEdit(TDataSet& dataSet) {
  if (savedBeforeEdit_) savedBeforeEdit_(dataSet);
  if (!Enabled) return;
  // Takes every field, even those a record leaves out, so that a position here is the same field
  // index in OnBeforePost.
  valuesBeforeEdit_.clear();
  for (int i = 0; i < dataSet.FieldCount(); ++i)
    valuesBeforeEdit_.push_back(dataSet.Fields(i).DisplayText());
}

void TQDatasetLog::OnBeforePost(TDataSet& dataSet) {
  if (savedBeforePost_) savedBeforePost_(dataSet);
  // Posting an inserted record also raises this event; the state tells it apart from an edit.
  if (!Enabled || dataSet.State() != DataSetState::Edit) return;
  Prepare(true);
  TStringList lines;
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    const TField& field = dataSet.Fields(i);
    if (!field.IsDataField()) continue;
    const std::string before = static_cast<size_t>(i) < valuesBeforeEdit_.size()
                                   ? valuesBeforeEdit_[static_cast<size_t>(i)]
                                   : std::string();
    const std::string now = field.DisplayText();
    // Key fields are written even when unchanged, so the record shows which row was edited. A name
    // changed from Ana to Eva gives "<display name>: Anterior = Ana, Actual = Eva". An edit that
    // changed nothing still produces a row.
    if (before != now || NamedIn(field.FieldName(), primaryKey_) ||
        NamedIn(field.FieldName(), FieldsToReportOnEdit)) {
      lines.Add(field.DisplayName() + ": Anterior = " + before + ", Actual = " + now);
    }
    TakeEmployee(field);
  }
  WriteRecord("E", lines.Text());
}

// Everything that can refuse the record is checked here, before a row is appended.
void TQDatasetLog::Prepare(bool edit) {
  // 1. The writing dataset reaches the watched dataset's server or database.
  if (auto* client = dynamic_cast<TClientDataSet*>(dataSet_); client && cds_) {
    // The cast holds because SetDataSet made cds_ of the same kind as the watched dataset.
    auto& cds = static_cast<TClientDataSet&>(*cds_);
    cds.ProviderName = "DtsPTemporal";
    cds.SetRemoteServer(client->RemoteServer());
  } else if (auto* query = dynamic_cast<SQuery*>(dataSet_); query && cds_) {
    static_cast<SQuery&>(*cds_).SetDatabase(query->Database());
  } else {
    throw Error("El componente " + ClassName(*dataSet_) + " no tiene programación");
  }
  // 2. The table, found once.
  if (tableName_.empty()) FindTableName();
  // 3. The user.
  if (FUsuario.empty())
    throw Error("No se ha asignado el campo usuario para las pistas de Auditoria");
  // 4. The key fields of an edit, searched once.
  if (edit && !primaryKeySearched_) {
    // Set before the search, so a table without a primary index is not searched again at every
    // save; its key then stays empty.
    primaryKeySearched_ = true;
    if (const TIndexDef* key = dataSet_->IndexDefs().PrimaryIndex())
      primaryKey_ = UpperCase(key->Fields);
  }
  // 5. and 6.
  machineName_ = ComputerName();
  TStringList addresses;
  for (const std::string& a : WorkstationAddresses()) addresses.Add(Trim(a));
  machineAddresses_ = addresses.Text();
  // Without this, a record that has no COD_EMPL field would carry the employee of the previous
  // one.
  empleado_ = 0;
}

// tableName_ is assigned only after the checks pass, so after a refusal the next record tries
// again.
void TQDatasetLog::FindTableName() {
  if (auto* remote = dynamic_cast<SClientDataSet*>(dataSet_)) {
    if (remote->ReadOnly()) throw Error(kNotModifiable);
    const std::string table = Trim(remote->SMainTable);
    if (table.empty()) throw Error("La consulta no tiene asignada la tabla principal");
    tableName_ = table;
  } else if (auto* client = dynamic_cast<TClientDataSet*>(dataSet_)) {
    if (client->ReadOnly()) throw Error(kNotModifiable);
    const std::string& sql = client->CommandText();
    const size_t from = FindText(sql, "FROM");
    tableName_ = from == std::string::npos
                     ? std::string()
                     : Trim(CharLeft(std::string_view(sql).substr(from + 4), 10));
  } else if (auto* query = dynamic_cast<SQuery*>(dataSet_)) {
    if (query->ReadOnly() || !query->Live()) throw Error(kNotModifiable);
    const std::string table = Trim(query->SMainTable);
    if (table.empty()) throw Error("QDataSetLog: La consulta no tiene asignada la tabla principal");
    tableName_ = table;
  }
}

void TQDatasetLog::TakeEmployee(const TField& field) {
  if (IsEmployeeField(field)) empleado_ = field.AsFloat();
}

TDateTime TQDatasetLog::LogTime() const {
  // A client dataset not connected to a server falls through to the local clocks below.
  if (auto* client = dynamic_cast<TClientDataSet*>(dataSet_); client && client->RemoteServer())
    return client->RemoteServer()->ServerNow();
  if (Clock) return Clock->Now();
  return SystemClock().Now();
}

void TQDatasetLog::WriteRecord(const char* kind, const std::string& text) {
  const TDateTime when = LogTime();
  TDataSet& cds = *cds_;
  auto* remote = dynamic_cast<SClientDataSet*>(dataSet_);
  // Rows still waiting for the change they describe stay; otherwise start from an empty result.
  if (!remote || static_cast<TClientDataSet&>(cds).ChangeCount() == 0) {
    // Reached for every kind but a remote dataset with pending rows, where reopening would lose
    // log rows not yet sent.
    cds.Close();
    cds.Open();
  }
  cds.Append();
  // The values go to the fields by position, so their order must match the column order of
  // GN_LOGBO as SELECT * returns it.
  const Variant values[] = {Variant(kind),         Variant(FUsuario), Variant(when),
                            Variant(tableName_),   Variant(text),     Variant(machineAddresses_),
                            Variant(machineName_), Variant(empleado_)};
  for (int i = 0; i < 8 && i < cds.FieldCount(); ++i) cds.Fields(i).SetValue(values[i]);
  cds.Post();
  if (remote) {
    // The bookmark identifies the row just posted; sending it is left to the watched dataset.
    remote->OfferCompanionRow(static_cast<TClientDataSet&>(cds), cds.GetBookmark());
    return;
  }
  // A plain client dataset sends its row now; a failure to send it does not refuse the change.
  if (auto* plain = dynamic_cast<TClientDataSet*>(&cds);
      plain && !dynamic_cast<SClientDataSet*>(plain)) {
    try {
      plain->ApplyUpdates(-1);
    } catch (const std::exception&) {
    }
  }
}

}  // namespace quorix

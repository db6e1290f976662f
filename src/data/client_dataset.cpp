/*
 * Keeps the edits of an opened packet as a log of pending changes and sends them to the
 * application server as one delta. Posting or deleting a record reaches WriteRecord, which adds,
 * merges or drops its change. Rows of other datasets that describe an edit are offered beforehand,
 * wait in offers_, and are then tied to the record in companions_, sent alone or undone.
 * ApplyUpdates sends the log with the companions' logs and removes what was accepted, while Revert
 * puts a record back as it was read and undoes its companion rows.
 */
#include "data/client_dataset.h"

#include <algorithm>
#include <unordered_set>

#include "data/dcom_connection.h"
#include "platform/error.h"

namespace quorix {

TClientDataSet::TClientDataSet(std::string name) : TDataSet(std::move(name)) {}

void TClientDataSet::SetCommandText(const std::string& text) {
  commandText_ = text;
  params_.RebuildFrom(text);
}

void TClientDataSet::CreateDataSet() {
  CheckInactive();
  DataPacket packet;
  packet.fields = FieldDefs();
  if (packet.fields.empty()) {
    // Without field definitions the packet is built from the dataset's own fields, leaving out
    // those that are not data fields.
    for (int i = 0; i < FieldCount(); ++i) {
      const TField& f = Fields(i);
      if (f.IsDataField())
        packet.fields.push_back({f.FieldName(), f.DataType(), f.Size(), f.Required, f.ReadOnly});
    }
  }
  if (packet.fields.empty()) throw DatabaseError("Faltan las definiciones de los campos");
  if (const TIndexDef* key = IndexDefs().PrimaryIndex()) packet.keyFields = key->FieldList();
  pendingPacket_ = std::move(packet);
  Open();
}

DataPacket TClientDataSet::InternalOpen() {
  if (pendingPacket_) {
    DataPacket packet = std::move(*pendingPacket_);
    // Moving the packet out leaves the optional engaged; without the reset the next open would
    // take the emptied packet instead of asking the server.
    pendingPacket_.reset();
    return packet;
  }
  if (ProviderName.empty() || !remoteServer_)
    throw DatabaseError("Faltan el proveedor de datos o el paquete de datos");
  return remoteServer_->AppServer().GetRecords(ProviderName, commandText_, params_.ToParamValues());
}

void TClientDataSet::InternalClose() {
  // Unsent changes are discarded, and so are the rows that describe them.
  UndoOffers();
  for (const auto& [id, rows] : companions_) UndoRows(rows);
  companions_.clear();
  changes_.Clear();
  pendingPacket_.reset();
}

TClientDataSet::Change* TClientDataSet::FindChange(uint64_t id) {
  const int slot = RecordSlot(id);
  return slot < 0 ? nullptr : changes_.Find(static_cast<size_t>(slot));
}

const TClientDataSet::Change* TClientDataSet::FindChange(uint64_t id) const {
  return const_cast<TClientDataSet*>(this)->FindChange(id);
}

// Folds an edit into the record's single change: an insert edited later stays an Insert, a
// modified record deleted later becomes a Delete with its original values, and an insert deleted
// before sending disappears. `before` may be null for an insert and `after` for a delete. Each
// path also settles the waiting offers.
void TClientDataSet::WriteRecord(UpdateKind kind, const Record* before, Record* after) {
  if (!LogChanges) {
    UndoOffers();
    return;
  }
  const uint64_t id = after ? after->id : before->id;
  const size_t slot = static_cast<size_t>(RecordSlot(id));
  Change* c = changes_.Find(slot);
  switch (kind) {
    case UpdateKind::Insert:
      changes_.Add({UpdateKind::Insert, id, slot, {}});
      AdoptOffers(id);
      break;
    case UpdateKind::Modify:
      if (!c) {
        if (before && before->values == after->values) {  // nothing changed
          SendOffersAlone();
          return;
        }
        changes_.Add({UpdateKind::Modify, id, slot, before->values});
        AdoptOffers(id);
      } else if (c->kind == UpdateKind::Modify && c->original == after->values) {
        changes_.Erase(slot);  // back to what was read: the rows of the edits undone go alone
        const auto rows = companions_.find(id);
        if (rows != companions_.end()) {
          // The rows of earlier edits go in front of the new ones, so the order in which they were
          // offered is kept.
          offers_.insert(offers_.begin(), rows->second.begin(), rows->second.end());
          companions_.erase(rows);
        }
        SendOffersAlone();
      } else {
        // Either an Insert or a Modify that still differs: the change keeps its kind and first
        // original values, and just gains the new companion rows.
        AdoptOffers(id);
      }
      break;
    case UpdateKind::Delete:
      if (c && c->kind == UpdateKind::Insert) {
        changes_.Erase(slot);  // never reached the server
        companions_.erase(id);
        SendOffersAlone();
        return;
      }
      if (c) {
        c->kind = UpdateKind::Delete;  // keeps its place and what the record was read with
      } else {
        // A deleted record stays readable among the dataset's records, with its own values.
        changes_.Add({UpdateKind::Delete, id, slot, {}});
      }
      AdoptOffers(id);
      break;
  }
}

// Call before the Post or Delete that the row describes. The companion's address is kept, so
// ForgetCompanion has to run before that dataset goes away.
void TClientDataSet::OfferCompanionRow(TClientDataSet& companion, TBookmark row) {
  offers_.push_back({&companion, row});
}

void TClientDataSet::ForgetCompanion(const TClientDataSet& companion) {
  const auto of = [&](const CompanionRow& r) { return r.companion == &companion; };
  std::erase_if(offers_, of);
  for (auto it = companions_.begin(); it != companions_.end();) {
    std::erase_if(it->second, of);
    // Empty lists are removed too, leaving no entry for a record without companion rows.
    it = it->second.empty() ? companions_.erase(it) : std::next(it);
  }
}

void TClientDataSet::AdoptOffers(uint64_t id) {
  // Returning early keeps the lookup below from creating an empty entry.
  if (offers_.empty()) return;
  auto& rows = companions_[id];
  rows.insert(rows.end(), offers_.begin(), offers_.end());
  if (rows.empty()) companions_.erase(id);
  offers_.clear();
}

void TClientDataSet::SendOffersAlone() {
  std::vector<CompanionRow> rows;
  // Taken out of offers_ first, so that a throw below leaves no offers for a later UndoOffers to
  // undo.
  rows.swap(offers_);
  std::vector<TClientDataSet*> sent;
  for (const CompanionRow& r : rows) {
    // One call sends the companion's whole log, so a companion with several offered rows is sent
    // once.
    if (std::find(sent.begin(), sent.end(), r.companion) != sent.end()) continue;
    sent.push_back(r.companion);
    if (r.companion->ApplyUpdates(-1) != 0)
      throw DatabaseError("No se escribió la fila del registro de cambios");
  }
}

void TClientDataSet::UndoOffers() {
  std::vector<CompanionRow> rows;
  rows.swap(offers_);
  UndoRows(rows);
}

void TClientDataSet::UndoRows(const std::vector<CompanionRow>& rows) {
  // Newest first, so later edits are undone before the ones they followed. Closed companions and
  // rows that no longer exist are skipped.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    TClientDataSet& c = *it->companion;
    if (!c.Active() || !c.BookmarkValid(it->row)) continue;
    c.Cancel();
    c.Revert(it->row);
  }
}

// The result refers into the change or the record, so copy it before erasing either.
const std::vector<Variant>& TClientDataSet::ReadValues(const Change& c) const {
  if (c.kind == UpdateKind::Delete && c.original.empty()) {
    if (const Record* r = RecordById(c.id)) return r->values;
  }
  return c.original;
}

const std::vector<Variant>* TClientDataSet::OriginalValues(uint64_t id) const {
  const Change* c = FindChange(id);
  if (!c || c->kind == UpdateKind::Insert) return nullptr;
  return &ReadValues(*c);
}

UpdateStatus TClientDataSet::GetUpdateStatus() const {
  const Change* c = FindChange(GetBookmark());
  if (!c) return UpdateStatus::Unmodified;
  switch (c->kind) {
    case UpdateKind::Insert: return UpdateStatus::Inserted;
    case UpdateKind::Delete: return UpdateStatus::Deleted;
    case UpdateKind::Modify: return UpdateStatus::Modified;
  }
  return UpdateStatus::Unmodified;
}

Delta TClientDataSet::GetDelta() const {
  Delta delta;
  delta.fields = FieldDefs();
  delta.mainTable = DeltaMainTable();
  if (const TIndexDef* key = IndexDefs().PrimaryIndex()) delta.keyFields = key->FieldList();
  for (uint64_t id : changes_.Ids()) {
    const Change& c = *FindChange(id);
    DeltaRecord rec;
    rec.kind = c.kind;
    if (c.kind != UpdateKind::Insert) rec.oldValues = ReadValues(c);
    if (c.kind != UpdateKind::Delete) {
      const auto& current = RecordById(id)->values;
      if (c.kind == UpdateKind::Insert) {
        rec.newValues = current;
      } else {
        rec.newValues.assign(current.size(), Variant());
        // An unchanged field stays Empty and a cleared one is sent as Null, which keeps the two
        // apart. Original {1, "A", 5} and current {1, "B", Empty} give {Empty, "B", Null}.
        for (size_t i = 0; i < current.size(); ++i)
          if (i >= c.original.size() || !(current[i] == c.original[i]))
            rec.newValues[i] = current[i].IsEmpty() ? Variant::Null() : current[i];
      }
    }
    delta.records.push_back(std::move(rec));
  }
  return delta;
}

int TClientDataSet::ApplyUpdates(int maxErrors) {
  CheckActive();
  CheckBrowseMode();
  UndoOffers();  // offered by a Post or Delete that failed
  if (changes_.Empty()) return 0;
  if (ProviderName.empty() || !remoteServer_)
    throw DatabaseError("Faltan el proveedor de datos o el paquete de datos");
  // GetDelta walks the same order, so a recordIndex in the server's errors is also an index into
  // ids.
  const std::vector<uint64_t> ids = changes_.Ids();
  Delta delta = GetDelta();
  std::vector<TClientDataSet*> companions;
  for (const auto& [id, rows] : companions_)
    for (const CompanionRow& r : rows)
      if (std::find(companions.begin(), companions.end(), r.companion) == companions.end())
        companions.push_back(r.companion);
  for (TClientDataSet* c : companions) {
    c->CheckBrowseMode();
    delta.companions.push_back(c->GetDelta());
  }
  const std::vector<UpdateError> errors =
      remoteServer_->AppServer().ApplyUpdates(ProviderName, commandText_, delta, maxErrors);
  // With companions the server kept nothing unless it accepted everything.
  if (!companions.empty() && errors.empty()) {
    for (TClientDataSet* c : companions) c->MergeChangeLog();
    companions_.clear();
  }

  std::unordered_set<uint64_t> refused;
  for (const UpdateError& e : errors)
    if (e.recordIndex >= 0 && static_cast<size_t>(e.recordIndex) < ids.size())
      refused.insert(ids[static_cast<size_t>(e.recordIndex)]);
  // With maxErrors 0 a single error rolls back; with 2, two errors still keep the accepted
  // records. With companions one error is enough. After a rollback every change stays in the log.
  const bool rolledBack = (maxErrors >= 0 && static_cast<int>(errors.size()) > maxErrors) ||
                          (!companions.empty() && !errors.empty());
  if (!rolledBack) {
    for (uint64_t id : ids)
      if (!refused.count(id)) changes_.Erase(static_cast<size_t>(RecordSlot(id)));
  }
  // Sending changes no row; only refusals lead to reverted rows below.
  for (const UpdateError& e : errors) {
    if (e.recordIndex < 0 || static_cast<size_t>(e.recordIndex) >= ids.size()) continue;
    const uint64_t id = ids[static_cast<size_t>(e.recordIndex)];
    const Change* change = FindChange(id);
    // An earlier error for the same record, or its handler, may already have removed the change.
    if (!change) continue;
    const UpdateKind kind = change->kind;
    if (State() == DataSetState::Edit || State() == DataSetState::Insert) Cancel();
    if (kind != UpdateKind::Delete && PositionOn(id)) Notify(DataEvent::Scroll);
    ReconcileAction action = ReconcileAction::Skip;
    if (OnReconcileError) {
      // A refused deletion is not among the rows: its fields read the deleted record.
      Record deleted;
      if (kind == UpdateKind::Delete) {
        // The shown record is a local copy, so the override is lifted after the handler on both
        // the normal and the throwing path.
        if (const Record* gone = RecordById(id)) deleted = *gone;
        deleted.values = ReadValues(*change);
        ShowRecord(&deleted);
      }
      try {
        OnReconcileError(*this, EReconcileError(e.message, e.errorCode), kind, action);
      } catch (...) {
        ShowRecord(nullptr);
        throw;
      }
      ShowRecord(nullptr);
    }
    // Abort leaves this and the later refused changes pending; Skip leaves just this one. Refresh
    // acts as Cancel here and reads nothing from the server.
    if (action == ReconcileAction::Abort) break;
    if (action == ReconcileAction::Cancel || action == ReconcileAction::Refresh) {
      if (State() == DataSetState::Edit) Cancel();
      Revert(id);
    }
  }
  return static_cast<int>(errors.size());
}

void TClientDataSet::Revert(uint64_t id) {
  const Change* found = FindChange(id);
  if (!found) return;
  const UpdateKind kind = found->kind;
  // Copied before the erase, because the values may live inside the change being removed.
  std::vector<Variant> values = ReadValues(*found);
  changes_.Erase(found->slot);
  if (const auto rows = companions_.find(id); rows != companions_.end()) {
    const std::vector<CompanionRow> undone = std::move(rows->second);
    // Unlinked before undoing, so companions_ no longer lists these rows while the companions
    // change.
    companions_.erase(rows);
    UndoRows(undone);
  }
  if (kind == UpdateKind::Insert)
    DropRecord(id);
  else
    RestoreRecord(id, std::move(values));
}

void TClientDataSet::CancelUpdates() {
  CheckActive();
  Cancel();
  // A snapshot, since Revert erases from the log. Going backwards undoes the record that changed
  // first last.
  std::vector<uint64_t> ids = changes_.Ids();
  std::reverse(ids.begin(), ids.end());
  // Many rows may come back: the links hear one change of everything.
  DisableControls();
  try {
    for (uint64_t id : ids) Revert(id);
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

void TClientDataSet::RevertRecord() {
  CheckActive();
  Cancel();
  Revert(GetBookmark());
}

// Accepts the current values as the new starting point: no record is restored, and later edits are
// logged against them. ApplyUpdates calls it on companions once the server has accepted
// everything.
void TClientDataSet::MergeChangeLog() {
  changes_.Clear();
  // The changes will not be sent, so neither will the rows that describe them.
  for (const auto& [id, rows] : companions_) UndoRows(rows);
  companions_.clear();
}

}  // namespace quorix

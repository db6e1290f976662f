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
    for (int i = 0; i < FieldCount(); ++i) {
      const TField& f = Fields(i);
      if (f.IsDataField())
        packet.fields.push_back({f.FieldName(), f.DataType(), f.Size(), f.Required, f.ReadOnly});
    }
  }
  if (packet.fields.empty()) throw DatabaseError("Field definitions are missing");
  if (const TIndexDef* key = IndexDefs().PrimaryIndex()) packet.keyFields = key->FieldList();
  pendingPacket_ = std::move(packet);
  Open();
}

DataPacket TClientDataSet::InternalOpen() {
  if (pendingPacket_) {
    DataPacket packet = std::move(*pendingPacket_);
    pendingPacket_.reset();
    return packet;
  }
  if (ProviderName.empty() || !remoteServer_)
    throw DatabaseError("Missing data provider or data packet");
  return remoteServer_->AppServer().GetRecords(ProviderName, commandText_,
                                               params_.ToParamValues());
}

void TClientDataSet::InternalClose() {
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

void TClientDataSet::WriteRecord(UpdateKind kind, const Record* before, Record* after) {
  if (!LogChanges) return;
  const uint64_t id = after ? after->id : before->id;
  const size_t slot = static_cast<size_t>(RecordSlot(id));
  Change* c = changes_.Find(slot);
  switch (kind) {
    case UpdateKind::Insert:
      changes_.Add({UpdateKind::Insert, id, slot, {}});
      break;
    case UpdateKind::Modify:
      if (!c) {
        if (before && before->values == after->values) return;  // nothing changed
        changes_.Add({UpdateKind::Modify, id, slot, before->values});
      } else if (c->kind == UpdateKind::Modify && c->original == after->values) {
        changes_.Erase(slot);  // back to what was read
      }
      break;
    case UpdateKind::Delete:
      if (c && c->kind == UpdateKind::Insert) {
        changes_.Erase(slot);  // never reached the server
      } else if (c) {
        c->kind = UpdateKind::Delete;  // keeps its place and what the record was read with
      } else {
        // A deleted record stays readable among the dataset's records, with its own values.
        changes_.Add({UpdateKind::Delete, id, slot, {}});
      }
      break;
  }
}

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
  if (changes_.Empty()) return 0;
  if (ProviderName.empty() || !remoteServer_)
    throw DatabaseError("Missing data provider or data packet");
  const std::vector<uint64_t> ids = changes_.Ids();
  const std::vector<UpdateError> errors =
      remoteServer_->AppServer().ApplyUpdates(ProviderName, commandText_, GetDelta(), maxErrors);

  std::unordered_set<uint64_t> refused;
  for (const UpdateError& e : errors)
    if (e.recordIndex >= 0 && static_cast<size_t>(e.recordIndex) < ids.size())
      refused.insert(ids[static_cast<size_t>(e.recordIndex)]);
  const bool rolledBack = maxErrors >= 0 && static_cast<int>(errors.size()) > maxErrors;
  if (!rolledBack) {
    for (uint64_t id : ids)
      if (!refused.count(id)) changes_.Erase(static_cast<size_t>(RecordSlot(id)));
  }
  // Sending changes no row; only refusals lead to reverted rows below.
  for (const UpdateError& e : errors) {
    if (e.recordIndex < 0 || static_cast<size_t>(e.recordIndex) >= ids.size()) continue;
    const uint64_t id = ids[static_cast<size_t>(e.recordIndex)];
    const Change* change = FindChange(id);
    if (!change) continue;
    const UpdateKind kind = change->kind;
    if (State() == DataSetState::Edit || State() == DataSetState::Insert) Cancel();
    if (kind != UpdateKind::Delete && PositionOn(id)) Notify(DataEvent::Scroll);
    ReconcileAction action = ReconcileAction::Skip;
    if (OnReconcileError) {
      // A refused deletion is not among the rows: its fields read the deleted record.
      Record deleted;
      if (kind == UpdateKind::Delete) {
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
  std::vector<Variant> values = ReadValues(*found);
  changes_.Erase(found->slot);
  if (kind == UpdateKind::Insert) DropRecord(id);
  else RestoreRecord(id, std::move(values));
}

void TClientDataSet::CancelUpdates() {
  CheckActive();
  Cancel();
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

void TClientDataSet::MergeChangeLog() { changes_.Clear(); }

}  // namespace quorix

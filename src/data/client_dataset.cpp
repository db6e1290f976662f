#include "data/client_dataset.h"

#include <algorithm>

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
  // Unsent changes are discarded, and so are the rows that describe them.
  UndoOffers();
  for (const auto& [id, rows] : companions_) UndoRows(rows);
  companions_.clear();
  changes_.clear();
  pendingPacket_.reset();
}

void TClientDataSet::WriteRecord(UpdateKind kind, const Record* before, Record* after) {
  if (!LogChanges) {
    UndoOffers();
    return;
  }
  switch (kind) {
    case UpdateKind::Insert:
      changes_[after->id] = Change{UpdateKind::Insert, ++changeOrder_, {}};
      AdoptOffers(after->id);
      break;
    case UpdateKind::Modify: {
      auto it = changes_.find(after->id);
      if (it == changes_.end()) {
        if (before && before->values == after->values) {  // nothing changed
          SendOffersAlone();
          return;
        }
        changes_[after->id] = Change{UpdateKind::Modify, ++changeOrder_, before->values};
        AdoptOffers(after->id);
      } else if (it->second.kind == UpdateKind::Modify && it->second.original == after->values) {
        changes_.erase(it);  // back to what was read: the rows of the edits undone go alone
        const auto rows = companions_.find(after->id);
        if (rows != companions_.end()) {
          offers_.insert(offers_.begin(), rows->second.begin(), rows->second.end());
          companions_.erase(rows);
        }
        SendOffersAlone();
      } else {
        AdoptOffers(after->id);
      }
      break;
    }
    case UpdateKind::Delete: {
      auto it = changes_.find(before->id);
      if (it != changes_.end() && it->second.kind == UpdateKind::Insert) {
        changes_.erase(it);  // never reached the server
        companions_.erase(before->id);
        SendOffersAlone();
        return;
      }
      Change c;
      c.kind = UpdateKind::Delete;
      c.order = it == changes_.end() ? ++changeOrder_ : it->second.order;
      c.original = it == changes_.end() ? before->values : it->second.original;
      changes_[before->id] = std::move(c);
      AdoptOffers(before->id);
      break;
    }
  }
}

void TClientDataSet::OfferCompanionRow(TClientDataSet& companion, TBookmark row) {
  offers_.push_back({&companion, row});
}

void TClientDataSet::ForgetCompanion(const TClientDataSet& companion) {
  const auto of = [&](const CompanionRow& r) { return r.companion == &companion; };
  std::erase_if(offers_, of);
  for (auto it = companions_.begin(); it != companions_.end();) {
    std::erase_if(it->second, of);
    it = it->second.empty() ? companions_.erase(it) : std::next(it);
  }
}

void TClientDataSet::AdoptOffers(uint64_t id) {
  auto& rows = companions_[id];
  rows.insert(rows.end(), offers_.begin(), offers_.end());
  if (rows.empty()) companions_.erase(id);
  offers_.clear();
}

void TClientDataSet::SendOffersAlone() {
  std::vector<CompanionRow> rows;
  rows.swap(offers_);
  std::vector<TClientDataSet*> sent;
  for (const CompanionRow& r : rows) {
    if (std::find(sent.begin(), sent.end(), r.companion) != sent.end()) continue;
    sent.push_back(r.companion);
    if (r.companion->ApplyUpdates(-1) != 0) throw DatabaseError("The change log row was not written");
  }
}

void TClientDataSet::UndoOffers() {
  std::vector<CompanionRow> rows;
  rows.swap(offers_);
  UndoRows(rows);
}

void TClientDataSet::UndoRows(const std::vector<CompanionRow>& rows) {
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    TClientDataSet& c = *it->companion;
    if (!c.Active() || !c.BookmarkValid(it->row)) continue;
    c.Cancel();
    c.Revert(it->row);
  }
}

const std::vector<Variant>* TClientDataSet::OriginalValues(uint64_t id) const {
  const auto it = changes_.find(id);
  if (it == changes_.end() || it->second.kind == UpdateKind::Insert) return nullptr;
  return &it->second.original;
}

UpdateStatus TClientDataSet::GetUpdateStatus() const {
  const TBookmark id = GetBookmark();
  const auto it = changes_.find(id);
  if (it == changes_.end()) return UpdateStatus::Unmodified;
  switch (it->second.kind) {
    case UpdateKind::Insert: return UpdateStatus::Inserted;
    case UpdateKind::Delete: return UpdateStatus::Deleted;
    case UpdateKind::Modify: return UpdateStatus::Modified;
  }
  return UpdateStatus::Unmodified;
}

std::vector<std::pair<uint64_t, const TClientDataSet::Change*>> TClientDataSet::OrderedChanges()
    const {
  std::vector<std::pair<uint64_t, const Change*>> out;
  for (const auto& [id, c] : changes_) out.emplace_back(id, &c);
  std::sort(out.begin(), out.end(),
            [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
  return out;
}

Delta TClientDataSet::GetDelta() const {
  Delta delta;
  delta.fields = FieldDefs();
  delta.mainTable = DeltaMainTable();
  if (const TIndexDef* key = IndexDefs().PrimaryIndex()) delta.keyFields = key->FieldList();
  for (const auto& [id, c] : OrderedChanges()) {
    DeltaRecord rec;
    rec.kind = c->kind;
    if (c->kind != UpdateKind::Insert) rec.oldValues = c->original;
    if (c->kind != UpdateKind::Delete) {
      const auto& current = RecordById(id)->values;
      if (c->kind == UpdateKind::Insert) {
        rec.newValues = current;
      } else {
        rec.newValues.assign(current.size(), Variant());
        for (size_t i = 0; i < current.size(); ++i)
          if (i >= c->original.size() || !(current[i] == c->original[i]))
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
  if (changes_.empty()) return 0;
  if (ProviderName.empty() || !remoteServer_)
    throw DatabaseError("Missing data provider or data packet");
  const auto ordered = OrderedChanges();
  std::vector<uint64_t> ids;
  for (const auto& [id, c] : ordered) ids.push_back(id);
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

  std::vector<uint64_t> refused;
  for (const UpdateError& e : errors)
    if (e.recordIndex >= 0 && static_cast<size_t>(e.recordIndex) < ids.size())
      refused.push_back(ids[static_cast<size_t>(e.recordIndex)]);
  const bool rolledBack = (maxErrors >= 0 && static_cast<int>(errors.size()) > maxErrors) ||
                          (!companions.empty() && !errors.empty());
  if (!rolledBack) {
    for (uint64_t id : ids)
      if (std::find(refused.begin(), refused.end(), id) == refused.end()) changes_.erase(id);
  }
  // Sending changes no row; only refusals lead to reverted rows below.
  for (const UpdateError& e : errors) {
    if (e.recordIndex < 0 || static_cast<size_t>(e.recordIndex) >= ids.size()) continue;
    const uint64_t id = ids[static_cast<size_t>(e.recordIndex)];
    const auto it = changes_.find(id);
    if (it == changes_.end()) continue;
    const UpdateKind kind = it->second.kind;
    if (State() == DataSetState::Edit || State() == DataSetState::Insert) Cancel();
    if (kind != UpdateKind::Delete && PositionOn(id)) Notify(DataEvent::Scroll);
    ReconcileAction action = ReconcileAction::Skip;
    if (OnReconcileError) {
      // A refused deletion is not among the rows: its fields read the deleted record.
      Record deleted;
      if (kind == UpdateKind::Delete) {
        if (const Record* gone = RecordById(id)) deleted = *gone;
        deleted.values = it->second.original;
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
  const auto it = changes_.find(id);
  if (it == changes_.end()) return;
  Change c = std::move(it->second);
  changes_.erase(it);
  if (const auto rows = companions_.find(id); rows != companions_.end()) {
    const std::vector<CompanionRow> undone = std::move(rows->second);
    companions_.erase(rows);
    UndoRows(undone);
  }
  if (c.kind == UpdateKind::Insert) DropRecord(id);
  else RestoreRecord(id, std::move(c.original));
}

void TClientDataSet::CancelUpdates() {
  CheckActive();
  Cancel();
  auto ordered = OrderedChanges();
  std::vector<uint64_t> ids;
  for (const auto& [id, c] : ordered) ids.push_back(id);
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

void TClientDataSet::MergeChangeLog() {
  changes_.clear();
  // The changes will not be sent, so neither will the rows that describe them.
  for (const auto& [id, rows] : companions_) UndoRows(rows);
  companions_.clear();
}

}  // namespace quorix

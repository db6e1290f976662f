#include "data/dataset.h"

#include <algorithm>
#include <strings.h>

#include "data/scoped_value.h"
#include "platform/error.h"

namespace quorix {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

void Fire(const TDataSet::Event& e, TDataSet& ds) {
  if (e) e(ds);
}

}  // namespace

void TIndexDefs::SetPrimaryKey(const std::vector<std::string>& keyFields) {
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [](const TIndexDef& d) { return d.Name == "PRIMARY_KEY"; }),
               items_.end());
  if (keyFields.empty()) return;
  std::string fields;
  for (const auto& k : keyFields) fields += (fields.empty() ? "" : ";") + k;
  items_.insert(items_.begin(),
                TIndexDef{"PRIMARY_KEY", fields,
                          static_cast<IndexOptions>(static_cast<uint8_t>(IndexOption::Primary) |
                                                    static_cast<uint8_t>(IndexOption::Unique))});
}

TDataSet::TDataSet(std::string name) : name_(std::move(name)) {}

TDataSet::~TDataSet() {
  for (IDataLink* link : links_) link->DataSetDestroyed();
}

// ---- fields -------------------------------------------------------------------------------

TField& TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount())
    throw DatabaseError("Field index out of range (" + std::to_string(index) + ")");
  return *fields_[static_cast<size_t>(index)];
}

TField* TDataSet::FindField(const std::string& name) const {
  for (const auto& f : fields_)
    if (SameName(f->FieldName(), name)) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(const std::string& name) const {
  TField* f = FindField(name);
  if (!f) throw DatabaseError("Field '" + name + "' not found");
  return *f;
}

TField& TDataSet::AddField(std::unique_ptr<TField> field) {
  CheckInactive();
  if (FindField(field->FieldName()))
    throw DatabaseError("Duplicate field name '" + field->FieldName() + "'");
  if (!persistent_) fields_.clear();
  persistent_ = true;
  field->dataSet_ = this;
  field->index_ = FieldCount();
  fields_.push_back(std::move(field));
  return *fields_.back();
}

void TDataSet::SetFieldDefs(std::vector<FieldDef> defs) {
  CheckInactive();
  fieldDefs_ = std::move(defs);
}

void TDataSet::BindFields() {
  calcCount_ = 0;
  if (persistent_) {
    for (auto& f : fields_) {
      if (!f->IsDataField()) {
        f->slot_ = calcCount_++;
        continue;
      }
      f->slot_ = -1;
      for (size_t c = 0; c < fieldDefs_.size(); ++c)
        if (SameName(fieldDefs_[c].name, f->FieldName())) f->slot_ = static_cast<int>(c);
      if (f->slot_ < 0) throw DatabaseError("Field '" + f->FieldName() + "' not found");
    }
    return;
  }
  fields_.clear();
  for (size_t c = 0; c < fieldDefs_.size(); ++c) {
    const FieldDef& d = fieldDefs_[c];
    auto f = std::make_unique<TField>(d.name, d.type, d.size);
    f->Required = d.required;
    f->ReadOnly = d.readOnly;
    f->dataSet_ = this;
    f->index_ = static_cast<int>(c);
    f->slot_ = static_cast<int>(c);
    fields_.push_back(std::move(f));
  }
}

void TDataSet::ClearDynamicFields() {
  if (!persistent_) fields_.clear();
}

TDataSet::Record* TDataSet::ActiveRecord() {
  if (override_) return override_;
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return &buffer_;
  if (state_ == DataSetState::Inactive || cur_ < 0) return nullptr;
  return &records_[view_[static_cast<size_t>(cur_)]];
}

const TDataSet::Record* TDataSet::ActiveRecord() const {
  return const_cast<TDataSet*>(this)->ActiveRecord();
}

void TDataSet::FieldSetValue(TField& field, const Variant& value) {
  if (state_ == DataSetState::CalcFields && override_) {
    if (field.IsDataField()) throw DatabaseError("Field '" + field.FieldName() + "' cannot be modified");
    override_->calc[static_cast<size_t>(field.slot_)] = TField::Coerce(value, field.DataType());
    return;
  }
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw DatabaseError("Dataset not in edit or insert mode");
  if (field.ReadOnly || !field.IsDataField())
    throw DatabaseError("Field '" + field.FieldName() + "' cannot be modified");
  buffer_.values[static_cast<size_t>(field.slot_)] = TField::Coerce(value, field.DataType());
  modified_ = true;
  CalculateFields(buffer_);
  if (field.OnChange) field.OnChange(field);
  Notify(DataEvent::FieldChange, &field);
}

Variant TDataSet::FieldOldValue(const TField& field) const {
  if (!field.IsDataField()) return field.Value();
  const Record* rec = nullptr;
  if (state_ == DataSetState::Insert) return Variant::Null();
  if (state_ == DataSetState::Edit || override_) {
    const int row = RowIndexOf(ActiveRecord()->id);
    if (row >= 0) rec = &records_[static_cast<size_t>(row)];
  } else {
    rec = ActiveRecord();
  }
  if (!rec) return Variant::Null();
  const auto* original = OriginalValues(rec->id);
  const auto& values = original ? *original : rec->values;
  const auto slot = static_cast<size_t>(field.slot_);
  return slot < values.size() && !values[slot].IsEmpty() ? values[slot] : Variant::Null();
}

void TDataSet::CalculateFields(Record& record) {
  if (calcCount_ == 0) return;
  record.calc.assign(static_cast<size_t>(calcCount_), Variant::Null());
  ScopedValue<Record*> target(override_, &record);
  ScopedValue<DataSetState> state(state_, DataSetState::CalcFields);
  for (auto& f : fields_) {
    if (f->Kind() != FieldKind::Lookup || !f->LookupDataSet || !f->LookupDataSet->Active())
      continue;
    std::vector<Variant> keys;
    size_t start = 0;
    const std::string& list = f->KeyFields;
    while (start <= list.size()) {
      const size_t end = std::min(list.find(';', start), list.size());
      const std::string name = list.substr(start, end - start);
      if (!name.empty()) keys.push_back(FieldByName(name).Value());
      start = end + 1;
    }
    const Variant key = keys.size() == 1 ? keys[0] : VarArrayOf(keys);
    record.calc[static_cast<size_t>(f->slot_)] =
        f->LookupDataSet->Lookup(f->LookupKeyFields, key, f->LookupResultField);
  }
  Fire(OnCalcFields, *this);
}

// ---- opening and closing ------------------------------------------------------------------

void TDataSet::CheckActive() const {
  if (state_ == DataSetState::Inactive)
    throw DatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
  if (state_ != DataSetState::Inactive)
    throw DatabaseError("Cannot perform this operation on an open dataset");
}

void TDataSet::LoadPacket(DataPacket packet) {
  fieldDefs_ = std::move(packet.fields);
  indexDefs_.SetPrimaryKey(packet.keyFields);
  BindFields();
  records_.clear();
  records_.reserve(packet.rows.size());
  for (auto& row : packet.rows) {
    Record rec;
    rec.id = NewRecordId();
    row.resize(fieldDefs_.size(), Variant::Null());
    for (size_t c = 0; c < row.size(); ++c) {
      Variant& v = row[c];
      if (v.IsEmpty()) v = Variant::Null();
      try {
        v = TField::Coerce(v, fieldDefs_[c].type);
      } catch (const Error&) {
        // kept as the source sent it
      }
    }
    rec.values = std::move(row);
    records_.push_back(std::move(rec));
  }
}

void TDataSet::Open() {
  if (Active()) return;
  Fire(BeforeOpen, *this);
  try {
    LoadPacket(InternalOpen());
    SetState(DataSetState::Browse);
    for (auto& r : records_) CalculateFields(r);
    CompileFilter();
    RebuildView(0);
  } catch (...) {
    state_ = DataSetState::Inactive;
    records_.clear();
    view_.clear();
    ClearDynamicFields();
    InternalClose();
    throw;
  }
  cur_ = view_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = view_.empty();
  Notify(DataEvent::DataSetChange);
  Fire(AfterOpen, *this);
  if (!IsEmpty()) Fire(AfterScroll, *this);
}

void TDataSet::Close() {
  if (!Active()) return;
  Fire(BeforeClose, *this);
  SetState(DataSetState::Inactive);
  records_.clear();
  view_.clear();
  buffer_ = Record{};
  modified_ = false;
  cur_ = -1;
  bof_ = eof_ = true;
  ClearDynamicFields();
  InternalClose();
  Notify(DataEvent::DataSetChange);
  Fire(AfterClose, *this);
}

void TDataSet::Refresh() {
  CheckActive();
  CheckBrowseMode();
  if (HasPendingChanges()) throw DatabaseError("Must apply updates before refreshing data");
  Fire(BeforeRefresh, *this);
  const int recNo = RecNo();
  DataPacket packet = InternalOpen();
  ClearDynamicFields();
  LoadPacket(std::move(packet));
  for (auto& r : records_) CalculateFields(r);
  RebuildView(0);
  cur_ = view_.empty() ? -1 : std::clamp(recNo - 1, 0, static_cast<int>(view_.size()) - 1);
  bof_ = cur_ <= 0;
  eof_ = view_.empty();
  Notify(DataEvent::DataSetChange);
  Fire(AfterRefresh, *this);
}

void TDataSet::SetState(DataSetState state) {
  if (state_ == state) return;
  state_ = state;
  Notify(DataEvent::StateChange);
}

// ---- rows and the visible view ------------------------------------------------------------

int TDataSet::RowIndexOf(uint64_t id) const {
  // From the end: the records asked for most are the ones just appended.
  for (size_t i = records_.size(); i-- > 0;)
    if (records_[i].id == id) return static_cast<int>(i);
  return -1;
}

void TDataSet::RestoreRow(size_t position, Record record) {
  CalculateFields(record);
  const int existing = RowIndexOf(record.id);
  if (existing >= 0) records_[static_cast<size_t>(existing)] = std::move(record);
  else records_.insert(records_.begin() + static_cast<long>(std::min(position, records_.size())),
                       std::move(record));
}

void TDataSet::RemoveRow(size_t position) {
  if (position < records_.size()) records_.erase(records_.begin() + static_cast<long>(position));
}

void TDataSet::RowsChanged() {
  const Record* cur = state_ == DataSetState::Browse ? ActiveRecord() : nullptr;
  RebuildView(cur ? cur->id : 0);
  Notify(DataEvent::DataSetChange);
}

bool TDataSet::PositionOn(uint64_t id) {
  for (size_t i = 0; i < view_.size(); ++i) {
    if (records_[view_[i]].id == id) {
      cur_ = static_cast<int>(i);
      bof_ = eof_ = false;
      return true;
    }
  }
  return false;
}

void TDataSet::ViewRecordPosted(size_t row, bool inserted) {
  const int oldCur = cur_;
  auto at = std::lower_bound(view_.begin(), view_.end(), row);
  if (inserted) {
    for (auto it = at; it != view_.end(); ++it) ++*it;
  } else if (at != view_.end() && *at == row) {
    at = view_.erase(at);  // judged again below
  }
  if (RecordVisible(records_[row])) {
    const auto placed = view_.insert(at, row);
    cur_ = static_cast<int>(placed - view_.begin());
    return;
  }
  cur_ = view_.empty() ? -1 : std::clamp(oldCur, 0, static_cast<int>(view_.size()) - 1);
}

void TDataSet::RebuildView(uint64_t keepId) {
  const int oldCur = cur_;
  view_.clear();
  view_.reserve(records_.size());
  for (size_t i = 0; i < records_.size(); ++i)
    if (RecordVisible(records_[i])) view_.push_back(i);
  if (keepId && PositionOn(keepId)) return;
  cur_ = view_.empty() ? -1 : std::clamp(oldCur, 0, static_cast<int>(view_.size()) - 1);
}

// ---- cursor -------------------------------------------------------------------------------

template <typename Move>
void TDataSet::Scroll(Move move) {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll, *this);
  move();
  Notify(DataEvent::Scroll);
  Fire(AfterScroll, *this);
}

void TDataSet::First() {
  Scroll([this] {
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
  });
}

void TDataSet::Last() {
  Scroll([this] {
    cur_ = static_cast<int>(view_.size()) - 1;
    eof_ = true;
    bof_ = view_.empty();
  });
}

int TDataSet::MoveBy(int distance) {
  int moved = 0;
  Scroll([&] {
    const int n = static_cast<int>(view_.size());
    if (n == 0) {
      bof_ = eof_ = true;
      return;
    }
    if (distance > 0) {
      const int target = std::min(cur_ + distance, n - 1);
      moved = target - cur_;
      cur_ = target;
      eof_ = moved < distance;
      if (moved) bof_ = false;
    } else if (distance < 0) {
      const int target = std::max(cur_ + distance, 0);
      moved = target - cur_;
      cur_ = target;
      bof_ = moved > distance;
      if (moved) eof_ = false;
    }
  });
  return moved;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

int TDataSet::RecNo() const {
  if (!Active() || cur_ < 0) return 0;
  return cur_ + 1;
}

void TDataSet::SetRecNo(int recNo) {
  Scroll([&] {
    if (view_.empty()) return;
    cur_ = std::clamp(recNo - 1, 0, static_cast<int>(view_.size()) - 1);
    bof_ = eof_ = false;
  });
}

int TDataSet::RecordCount() const { return Active() ? static_cast<int>(view_.size()) : 0; }

bool TDataSet::IsEmpty() const { return view_.empty() && state_ != DataSetState::Insert; }

// ---- controls and links -------------------------------------------------------------------

void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ == 0) Notify(DataEvent::DataSetChange);
}

void TDataSet::AddDataLink(IDataLink* link) {
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TDataSet::RemoveDataLink(IDataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void TDataSet::Notify(DataEvent event, TField* field) {
  if (disableCount_ > 0 || override_) return;
  const auto links = links_;  // a link may remove itself
  for (IDataLink* link : links) link->DataSetEvent(event, field);
}

// ---- bookmarks ----------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
  if (!Active() || cur_ < 0 || state_ == DataSetState::Insert) return 0;
  return records_[view_[static_cast<size_t>(cur_)]].id;
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const {
  if (!bookmark || !Active()) return false;
  for (size_t i : view_)
    if (records_[i].id == bookmark) return true;
  return false;
}

void TDataSet::GotoBookmark(TBookmark bookmark) {
  CheckActive();
  CheckBrowseMode();
  if (!BookmarkValid(bookmark)) throw DatabaseError("Record not found");
  Scroll([&] { PositionOn(bookmark); });
}

// ---- editing ------------------------------------------------------------------------------

void TDataSet::BeginInsertAppend(bool append) {
  CheckActive();
  if (!CanModify()) throw DatabaseError("Cannot modify a read-only dataset");
  CheckBrowseMode();
  Fire(BeforeInsert, *this);
  Fire(BeforeScroll, *this);
  buffer_ = Record{};
  buffer_.id = NewRecordId();
  buffer_.values.assign(fieldDefs_.size(), Variant::Null());
  insertAt_ = append || cur_ < 0 ? records_.size() : view_[static_cast<size_t>(cur_)];
  SetState(DataSetState::Insert);
  modified_ = false;
  try {
    CalculateFields(buffer_);
    Fire(OnNewRecord, *this);
  } catch (...) {
    buffer_ = Record{};
    SetState(DataSetState::Browse);
    throw;
  }
  Fire(AfterInsert, *this);
  Fire(AfterScroll, *this);
}

void TDataSet::Append() { BeginInsertAppend(true); }
void TDataSet::Insert() { BeginInsertAppend(false); }

void TDataSet::Edit() {
  CheckActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  if (!CanModify()) throw DatabaseError("Cannot modify a read-only dataset");
  if (view_.empty()) {
    Append();
    return;
  }
  Fire(BeforeEdit, *this);
  buffer_ = records_[view_[static_cast<size_t>(cur_)]];
  SetState(DataSetState::Edit);
  modified_ = false;
  Fire(AfterEdit, *this);
}

void TDataSet::Post() {
  CheckActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  Fire(BeforePost, *this);
  for (const auto& f : fields_) {
    if (f->IsDataField() && f->Required && !f->ReadOnly && f->IsNull())
      throw DatabaseError("Field '" + f->DisplayName() + "' must have a value");
  }
  const bool inserting = state_ == DataSetState::Insert;
  const int row = inserting ? -1 : RowIndexOf(buffer_.id);
  WriteRecord(inserting ? UpdateKind::Insert : UpdateKind::Modify,
              row >= 0 ? &records_[static_cast<size_t>(row)] : nullptr, &buffer_);
  Record posted = std::move(buffer_);
  buffer_ = Record{};
  CalculateFields(posted);
  const size_t at = inserting ? std::min(insertAt_, records_.size()) : static_cast<size_t>(row);
  if (inserting) records_.insert(records_.begin() + static_cast<long>(at), std::move(posted));
  else records_[at] = std::move(posted);
  modified_ = false;
  state_ = DataSetState::Browse;
  ViewRecordPosted(at, inserting);
  bof_ = eof_ = false;
  Notify(DataEvent::StateChange);
  Notify(DataEvent::DataSetChange);
  Fire(AfterPost, *this);
}

void TDataSet::Cancel() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  Fire(BeforeCancel, *this);
  buffer_ = Record{};
  modified_ = false;
  SetState(DataSetState::Browse);
  Notify(DataEvent::DataSetChange);
  Fire(AfterCancel, *this);
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == DataSetState::Insert) {
    Cancel();
    return;
  }
  if (!CanModify()) throw DatabaseError("Cannot modify a read-only dataset");
  if (view_.empty()) throw DatabaseError("Cannot perform this operation on an empty dataset");
  Fire(BeforeDelete, *this);
  Fire(BeforeScroll, *this);
  const size_t row = view_[static_cast<size_t>(cur_)];
  WriteRecord(UpdateKind::Delete, &records_[row], nullptr);
  const bool wasLast = cur_ == static_cast<int>(view_.size()) - 1;
  buffer_ = Record{};
  modified_ = false;
  records_.erase(records_.begin() + static_cast<long>(row));
  state_ = DataSetState::Browse;
  RebuildView(0);
  bof_ = cur_ <= 0;
  eof_ = wasLast || view_.empty();
  Notify(DataEvent::StateChange);
  Notify(DataEvent::DataSetChange);
  AfterInternalDelete();
  Fire(AfterDelete, *this);
  Fire(AfterScroll, *this);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Post();
}

}  // namespace quorix

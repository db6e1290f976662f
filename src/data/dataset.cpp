#include "data/dataset.h"

#include <algorithm>
#include <strings.h>

#include "data/filter_expression.h"
#include "data/value_compare.h"
#include "platform/error.h"

namespace quorix {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Restores a member when the scope ends, also on an exception.
template <typename T>
class Restore {
 public:
  Restore(T& ref, T value) : ref_(ref), old_(ref) { ref_ = value; }
  ~Restore() { ref_ = old_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& ref_;
  T old_;
};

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
  Restore<Record*> target(override_, &record);
  Restore<DataSetState> state(state_, DataSetState::CalcFields);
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
  for (size_t i = 0; i < records_.size(); ++i)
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

bool TDataSet::RecordVisible(Record& record) {
  if (!filtered_ || (!compiledFilter_ && !OnFilterRecord)) return true;
  Restore<Record*> target(override_, &record);
  Restore<DataSetState> state(state_, DataSetState::Filter);
  if (compiledFilter_) {
    const bool ci = filterOptions_ & static_cast<uint8_t>(FilterOption::CaseInsensitive);
    const bool partial = !(filterOptions_ & static_cast<uint8_t>(FilterOption::NoPartialCompare));
    if (!compiledFilter_->Evaluate(
            [this](const std::string& name) { return FieldByName(name).Value(); }, ci, partial))
      return false;
  }
  bool accept = true;
  if (OnFilterRecord) OnFilterRecord(*this, accept);
  return accept;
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

void TDataSet::CompileFilter() {
  compiledFilter_.reset();
  if (!filtered_ || filter_.find_first_not_of(" \t\r\n") == std::string::npos) return;
  auto expr = FilterExpression::Parse(filter_);
  for (const auto& name : expr->FieldNames()) FieldByName(name);
  compiledFilter_ = std::move(expr);
}

void TDataSet::SetFilter(const std::string& filter) {
  if (filter == filter_) return;
  const std::string old = filter_;
  filter_ = filter;
  if (!Active() || !filtered_) return;
  try {
    CheckBrowseMode();
    CompileFilter();
  } catch (...) {
    filter_ = old;
    CompileFilter();
    throw;
  }
  RebuildView(0);
  First();
}

void TDataSet::SetFiltered(bool filtered) {
  if (filtered == filtered_) return;
  filtered_ = filtered;
  if (!Active()) return;
  try {
    CheckBrowseMode();
    CompileFilter();
  } catch (...) {
    filtered_ = !filtered;
    CompileFilter();
    throw;
  }
  RebuildView(0);
  First();
}

void TDataSet::SetFilterOptions(FilterOptions options) {
  filterOptions_ = options;
  if (Active() && filtered_) {
    CheckBrowseMode();
    RebuildView(0);
    First();
  }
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

// ---- Locate and Lookup --------------------------------------------------------------------

bool TDataSet::MatchRecord(Record& record, const std::vector<TField*>& fields,
                           const std::vector<Variant>& values, LocateOptions options) {
  Restore<Record*> target(override_, &record);
  const bool ci = options & static_cast<uint8_t>(LocateOption::CaseInsensitive);
  const bool partial = options & static_cast<uint8_t>(LocateOption::PartialKey);
  for (size_t i = 0; i < fields.size(); ++i) {
    const Variant v = fields[i]->Value();
    const Variant& key = values[i];
    if (v.IsNull() || key.IsEmptyOrNull()) {
      if (v.IsNull() != key.IsEmptyOrNull()) return false;
      continue;
    }
    if (v.Type() == VarType::Text) {
      std::string a = v.AsString(), b = key.AsString();
      if (ci) a = FoldCase(a), b = FoldCase(b);
      if (partial ? a.compare(0, b.size(), b) != 0 : a != b) return false;
      continue;
    }
    Variant k = key;
    try {
      k = TField::Coerce(key, fields[i]->DataType());
    } catch (const Error&) {
      return false;
    }
    if (CompareValues(v, k, ci) != 0) return false;
  }
  return true;
}

int TDataSet::FindRecord(const std::string& keyFields, const Variant& values,
                         LocateOptions options, std::vector<TField*>* fieldsOut) {
  CheckActive();
  std::vector<TField*> fields;
  size_t start = 0;
  while (start <= keyFields.size()) {
    const size_t end = std::min(keyFields.find(';', start), keyFields.size());
    std::string name = keyFields.substr(start, end - start);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (!name.empty()) fields.push_back(&FieldByName(name));
    start = end + 1;
  }
  std::vector<Variant> keys;
  if (fields.size() == 1 && !(values.IsArray() && values.AsArray().Count() == 1)) {
    keys.push_back(values);
  } else if (values.IsArray() && values.AsArray().Count() == static_cast<int>(fields.size())) {
    keys = values.AsArray().Items();
  } else {
    throw DatabaseError("Locate needs one value per key field (" + keyFields + ")");
  }
  if (fieldsOut) *fieldsOut = fields;
  for (size_t i = 0; i < view_.size(); ++i)
    if (MatchRecord(records_[view_[i]], fields, keys, options)) return static_cast<int>(i);
  return -1;
}

bool TDataSet::Locate(const std::string& keyFields, const Variant& values,
                      LocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  const int found = FindRecord(keyFields, values, options);
  Fire(BeforeScroll, *this);
  if (found < 0) return false;
  cur_ = found;
  bof_ = eof_ = false;
  Notify(DataEvent::Scroll);
  Fire(AfterScroll, *this);
  return true;
}

Variant TDataSet::Lookup(const std::string& keyFields, const Variant& values,
                         const std::string& resultFields) {
  const int found = FindRecord(keyFields, values, 0);
  if (found < 0) return Variant::Null();
  Restore<Record*> target(override_, &records_[view_[static_cast<size_t>(found)]]);
  std::vector<Variant> out;
  size_t start = 0;
  while (start <= resultFields.size()) {
    const size_t end = std::min(resultFields.find(';', start), resultFields.size());
    const std::string name = resultFields.substr(start, end - start);
    if (!name.empty()) out.push_back(FieldByName(name).Value());
    start = end + 1;
  }
  return out.size() == 1 ? out[0] : VarArrayOf(out);
}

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
  const uint64_t id = posted.id;
  if (inserting) records_.insert(records_.begin() + static_cast<long>(insertAt_), std::move(posted));
  else records_[static_cast<size_t>(row)] = std::move(posted);
  modified_ = false;
  state_ = DataSetState::Browse;
  RebuildView(id);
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

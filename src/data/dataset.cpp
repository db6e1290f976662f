/*
 * Holds the rows of an open dataset in memory and runs the cursor, the edit buffer, the calculated
 * fields and the events around them. Rows live in store_, view_ lists the slots that are shown in
 * their order, and natural_ keeps the unsorted order, deleted rows included. Open and Refresh take
 * a packet from InternalOpen, LoadPacket turns it into records, and the view is then rebuilt.
 * Edits go to buffer_ until Post passes them to WriteRecord and then to the store. Moving the
 * cursor first posts an edit in progress.
 */
#include "data/dataset.h"

#include <strings.h>
#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "data/scoped_value.h"
#include "platform/error.h"

namespace quorix {

namespace {

// The kind of value a field of this type holds when it needs no conversion (Empty: always convert).
VarType HeldType(FieldType type) {
  // LoadPacket compares this with the type of each incoming value and converts only where they
  // differ.
  switch (type) {
    case FieldType::String:
    case FieldType::Memo: return VarType::Text;
    case FieldType::SmallInt: return VarType::SmallInt;
    case FieldType::Integer: return VarType::Integer;
    case FieldType::LargeInt: return VarType::Int64;
    case FieldType::Boolean: return VarType::Boolean;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: return VarType::Double;
    case FieldType::DateTime: return VarType::DateTime;
    case FieldType::Blob: return VarType::Blob;
    default: return VarType::Empty;  // dates and times are cut to their part; unknown is kept
  }
}

// A key value as text that tells apart every two values Lookup could tell apart.
std::string MemoText(const Variant& v) {
  // The leading letter stands for the variant type, so the integer 1 and the text "1" give
  // different keys.
  std::string out(1, static_cast<char>('A' + static_cast<int>(v.Type())));
  if (v.Type() == VarType::Double || v.Type() == VarType::DateTime ||
      v.Type() == VarType::Extended) {
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // so two different doubles do not share a text.
    const auto end = std::to_chars(buf, buf + sizeof buf, v.AsDouble()).ptr;
    out.append(buf, end);
    // Two extended values may round to the same double, so their own text is added.
    if (v.Type() == VarType::Extended) out += '/' + VarToStr(v);
  } else if (!v.IsEmptyOrNull()) {
    out += VarToStr(v);
  }
  return out;
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

void Fire(const TDataSet::Event& e, TDataSet& ds) {
  if (e) e(ds);
}

}  // namespace

void TIndexDefs::SetPrimaryKey(const std::vector<std::string>& keyFields) {
  // The old entry goes first, so an empty key list leaves the dataset without a primary key.
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [](const TIndexDef& d) { return d.Name == "PRIMARY_KEY"; }),
               items_.end());
  if (keyFields.empty()) return;
  std::string fields;
  // Names are joined with semicolons: "A" and "B" give "A;B".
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
    throw DatabaseError("Índice de campo fuera de rango (" + std::to_string(index) + ")");
  return *fields_[static_cast<size_t>(index)];
}

TField* TDataSet::FindField(const std::string& name) const {
  for (const auto& f : fields_)
    if (SameName(f->FieldName(), name)) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(const std::string& name) const {
  TField* f = FindField(name);
  if (!f) throw DatabaseError("Campo '" + name + "' no encontrado");
  return *f;
}

TField& TDataSet::AddField(std::unique_ptr<TField> field) {
  CheckInactive();
  if (FindField(field->FieldName()))
    throw DatabaseError("Nombre de campo duplicado '" + field->FieldName() + "'");
  // The first field added by hand replaces fields made from the definitions. This must happen
  // before the index is taken from FieldCount below.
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

void TDataSet::ClearFields() {
  CheckInactive();
  fields_.clear();
  closedFields_.clear();
  // Going back to dynamic fields: the next open builds them from the field definitions, and as
  // closedFields_ is emptied too, none of the old ones return.
  persistent_ = false;
  calcCount_ = 0;
}

void TDataSet::CreateFields() {
  CheckInactive();
  // AddField makes the fields persistent, so later opens match them by name instead of building
  // new ones.
  for (const FieldDef& d : fieldDefs_) {
    auto f = std::make_unique<TField>(d.name, d.type, d.size);
    f->Required = d.required;
    f->ReadOnly = d.readOnly;
    AddField(std::move(f));
  }
}

// Sets each field's slot_, which indexes Record::values for a data field and Record::calc for the
// others. With definitions ID and NAME, a persistent NAME gets slot 1 while the first calculated
// field gets slot 0 of its own array. A persistent data field that the source does not deliver
// stops the open.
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
      if (f->slot_ < 0) throw DatabaseError("Campo '" + f->FieldName() + "' no encontrado");
    }
    return;
  }
  // Fields of the same source come back as they were left (label, visibility, width...).
  std::vector<std::unique_ptr<TField>> kept;
  const std::string source = SourceIdentity();
  // Another source may use the same names for unrelated data, so its fields start afresh.
  if (source == fieldsSource_) kept = std::move(closedFields_);
  closedFields_.clear();
  fieldsSource_ = source;
  fields_.clear();
  for (size_t c = 0; c < fieldDefs_.size(); ++c) {
    const FieldDef& d = fieldDefs_[c];
    std::unique_ptr<TField> f;
    for (auto& k : kept) {
      // A field already taken is a null pointer and is skipped, so no field is used for two
      // columns. A changed type gets a new field, while a changed size is just carried over.
      if (k && SameName(k->FieldName(), d.name) && k->DataType() == d.type) {
        f = std::move(k);
        f->size_ = d.size;
        break;
      }
    }
    if (!f) {
      f = std::make_unique<TField>(d.name, d.type, d.size);
      f->Required = d.required;
      f->ReadOnly = d.readOnly;
    }
    f->dataSet_ = this;
    f->index_ = static_cast<int>(c);
    f->slot_ = static_cast<int>(c);
    fields_.push_back(std::move(f));
  }
}

void TDataSet::ClearDynamicFields() {
  if (persistent_) return;
  // The fields are parked rather than destroyed, so BindFields can give them back on the next open
  // or refresh.
  closedFields_ = std::move(fields_);
  fields_.clear();
  for (auto& f : closedFields_) f->index_ = f->slot_ = -1;
}

// Ids run on in step with the slots, so the distance from firstId_ is the slot. With firstId_ 101
// and three stored rows, id 103 is slot 2, and 104 or an id from an earlier load gives kNoSlot.
TDataSet::Slot TDataSet::SlotOf(uint64_t id) const {
  if (id < firstId_ || id - firstId_ >= store_.size()) return kNoSlot;
  return static_cast<Slot>(id - firstId_);
}

const TDataSet::Record* TDataSet::RecordById(uint64_t id) const {
  const Slot s = SlotOf(id);
  // The stored id must match as well: a slot within range may not hold that record.
  return s == kNoSlot || store_[s].record.id != id ? nullptr : &store_[s].record;
}

TDataSet::Record* TDataSet::ActiveRecord() {
  // The order matters: a record being calculated comes before the edit buffer, and the buffer
  // before the stored row, so field reads see the right one in each phase.
  if (override_) return override_;
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return &buffer_;
  if (state_ == DataSetState::Inactive || curSlot_ == kNoSlot) return nullptr;
  return &store_[curSlot_].record;
}

const TDataSet::Record* TDataSet::ActiveRecord() const {
  return const_cast<TDataSet*>(this)->ActiveRecord();
}

void TDataSet::FieldSetValue(TField& field, const Variant& value) {
  // While calculated fields are computed the roles are reversed: they can be written and data
  // fields cannot.
  if (state_ == DataSetState::CalcFields && override_) {
    if (field.IsDataField())
      throw DatabaseError("El campo '" + field.FieldName() + "' no se puede modificar");
    override_->calc[static_cast<size_t>(field.slot_)] = TField::Coerce(value, field.DataType());
    return;
  }
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw DatabaseError("El conjunto de datos no está en edición ni en inserción");
  if (field.ReadOnly || !field.IsDataField())
    throw DatabaseError("El campo '" + field.FieldName() + "' no se puede modificar");
  buffer_.values[static_cast<size_t>(field.slot_)] = TField::Coerce(value, field.DataType());
  modified_ = true;
  // Recalculated before OnChange, so the handler already sees calculated values that match the new
  // one.
  CalculateFields(buffer_);
  if (field.OnChange) field.OnChange(field);
  Notify(DataEvent::FieldChange, &field);
}

// Gives the value the record was read with if a change is pending, otherwise the stored one. While
// editing, the stored record is used, since the buffer holds the new values. A record being
// inserted has no old values and gives Null, as does an Empty value.
Variant TDataSet::FieldOldValue(const TField& field) const {
  if (!field.IsDataField()) return field.Value();
  const Record* rec = nullptr;
  if (state_ == DataSetState::Insert) return Variant::Null();
  if (state_ == DataSetState::Edit || override_)
    rec = RecordById(ActiveRecord()->id);
  else
    rec = ActiveRecord();
  if (!rec) return Variant::Null();
  const auto* original = OriginalValues(rec->id);
  const auto& values = original ? *original : rec->values;
  const auto slot = static_cast<size_t>(field.slot_);
  return slot < values.size() && !values[slot].IsEmpty() ? values[slot] : Variant::Null();
}

void TDataSet::CalculateFields(Record& record) {
  // Datasets without calculated fields leave here, so OnCalcFields does not fire for them.
  if (calcCount_ == 0) return;
  // Every calculated value starts as Null, so a lookup that is skipped leaves nothing from the
  // previous calculation.
  record.calc.assign(static_cast<size_t>(calcCount_), Variant::Null());
  // Makes field reads and writes go to this record, and keeps Notify and UpdateRecord silent
  // meanwhile.
  ScopedValue<Record*> target(override_, &record);
  ScopedValue<DataSetState> state(state_, DataSetState::CalcFields);
  for (auto& f : fields_) {
    if (f->Kind() != FieldKind::Lookup || !f->LookupDataSet || !f->LookupDataSet->Active())
      continue;
    std::vector<Variant> keys;
    for (const TField* key : GetFieldList(f->KeyFields)) keys.push_back(key->Value());
    // A single key is passed as it is, several keys as an array.
    const Variant key = keys.size() == 1 ? keys[0] : VarArrayOf(keys);
    Variant& value = record.calc[static_cast<size_t>(f->slot_)];
    const bool plain = std::all_of(keys.begin(), keys.end(), [](const Variant& k) {
      return k.Type() != VarType::Blob && k.Type() != VarType::Array;
    });
    // Outside CalculateAll there is no memo. Blob and array keys bypass it too, because MemoText
    // gives no reliable text for them.
    if (!lookupMemo_ || !plain) {
      value = f->LookupDataSet->Lookup(f->LookupKeyFields, key, f->LookupResultField);
      continue;
    }
    // While every record is calculated, each key is looked up once per field.
    std::string memoKey = std::to_string(f->slot_);
    // The field's slot starts the key and a separator precedes each value, so two lookup fields
    // with equal key values keep separate results.
    for (const Variant& k : keys) memoKey += '\x1f' + MemoText(k);
    const auto found = lookupMemo_->find(memoKey);
    if (found != lookupMemo_->end()) {
      value = found->second;
      continue;
    }
    value = f->LookupDataSet->Lookup(f->LookupKeyFields, key, f->LookupResultField);
    lookupMemo_->emplace(std::move(memoKey), value);
  }
  // Fired after the lookups, so a handler can read their results.
  Fire(OnCalcFields, *this);
}

void TDataSet::CalculateAll() {
  if (calcCount_ == 0) return;
  // The memo lasts for this one pass, so a later edit looks its keys up again and sees changes in
  // the lookup dataset.
  std::unordered_map<std::string, Variant> memo;
  ScopedValue<std::unordered_map<std::string, Variant>*> scope(lookupMemo_, &memo);
  for (auto& s : store_) CalculateFields(s.record);
}

// ---- opening and closing ------------------------------------------------------------------

void TDataSet::CheckActive() const {
  if (state_ == DataSetState::Inactive)
    throw DatabaseError("No se puede realizar esta operación en un conjunto de datos cerrado");
}

void TDataSet::CheckInactive() const {
  if (state_ != DataSetState::Inactive)
    throw DatabaseError("No se puede realizar esta operación en un conjunto de datos abierto");
}

// Replaces the definitions and every row with those of the packet. The view is left empty, so the
// caller must calculate the fields and rebuild it.
void TDataSet::LoadPacket(DataPacket packet) {
  fieldDefs_ = std::move(packet.fields);
  indexDefs_.SetPrimaryKey(packet.keyFields);
  BindFields();
  ResolveSortOrder();
  view_.Clear();
  natural_.Clear();
  store_.clear();
  store_.resize(packet.rows.size());
  // Ids continue after the last one given out instead of restarting. If lastId_ is 100 and three
  // rows arrive, they get 101 to 103, and a bookmark from the previous load falls below firstId_
  // and is refused.
  firstId_ = lastId_ + 1;
  lastId_ += packet.rows.size();
  lastSeq_ = 0;
  std::vector<VarType> held;
  for (const FieldDef& d : fieldDefs_) held.push_back(HeldType(d.type));
  for (size_t r = 0; r < packet.rows.size(); ++r) {
    auto& row = packet.rows[r];
    // A short row is filled up with Null and a long one is cut, so every slot below the definition
    // count can be read.
    row.resize(fieldDefs_.size(), Variant::Null());
    for (size_t c = 0; c < row.size(); ++c) {
      Variant& v = row[c];
      if (v.IsEmpty()) v = Variant::Null();
      if (v.IsNull() || v.Type() == held[c]) continue;  // already what the field holds
      try {
        v = TField::Coerce(v, fieldDefs_[c].type);
      } catch (const Error&) {
        // kept as the source sent it
      }
    }
    Stored& stored = store_[r];
    stored.record.values = std::move(row);
    stored.record.id = firstId_ + r;
    stored.seq = NextSeq();
    stored.live = true;
  }
  naturalBuilt_ = false;
}

// Does nothing on an open dataset. A throw from the source, a calculation or the filter undoes the
// partial open and is passed on; BeforeOpen fires outside that protection, when there is nothing
// to undo yet.
void TDataSet::Open() {
  if (Active()) return;
  Fire(BeforeOpen, *this);
  try {
    LoadPacket(InternalOpen());
    SetState(DataSetState::Browse);
    // Calculated values are filled in before the filter is compiled and the view built, so both
    // work on complete records.
    CalculateAll();
    CompileFilter();
    RebuildView(0);
  } catch (...) {
    // Set directly rather than through SetState, so links get no state event from this cleanup.
    state_ = DataSetState::Inactive;
    store_.clear();
    view_.Clear();
    natural_.Clear();
    SetCursor(-1);
    ClearDynamicFields();
    InternalClose();
    throw;
  }
  SetCursor(view_.Empty() ? -1 : 0);
  bof_ = true;
  // On an empty dataset both bof_ and eof_ are true, so a loop that runs until the end does not
  // start.
  eof_ = view_.Empty();
  Notify(DataEvent::DataSetChange);
  Fire(AfterOpen, *this);
  if (!IsEmpty()) Fire(AfterScroll, *this);
}

// An edit in progress is dropped, not posted. BeforeClose fires while the dataset is still open,
// so a handler that wants to keep the edit can post it there.
void TDataSet::Close() {
  if (!Active()) return;
  Fire(BeforeClose, *this);
  SetState(DataSetState::Inactive);
  store_.clear();
  view_.Clear();
  natural_.Clear();
  buffer_ = Record{};
  modified_ = false;
  SetCursor(-1);
  bof_ = eof_ = true;
  ClearDynamicFields();
  InternalClose();
  Notify(DataEvent::DataSetChange);
  Fire(AfterClose, *this);
}

void TDataSet::Refresh() {
  CheckActive();
  // Posts first, so a change made by that post counts in the pending check below.
  CheckBrowseMode();
  if (HasPendingChanges())
    throw DatabaseError("Debe aplicar los cambios antes de refrescar los datos");
  Fire(BeforeRefresh, *this);
  const int recNo = RecNo();
  // Fetched before anything is torn down, so if the source throws, the current rows stay.
  DataPacket packet = InternalOpen();
  // Parks the dynamic fields so that BindFields, called by LoadPacket, hands the same ones back.
  ClearDynamicFields();
  LoadPacket(std::move(packet));
  CalculateAll();
  RebuildView(0);
  // The cursor keeps its row number, not its record. On record 8 with five rows left, clamp(7, 0,
  // 4) gives row 4, the last one.
  SetCursor(view_.Empty() ? -1 : std::clamp(recNo - 1, 0, view_.Size() - 1));
  bof_ = cur_ <= 0;
  eof_ = view_.Empty();
  Notify(DataEvent::DataSetChange);
  Fire(AfterRefresh, *this);
}

void TDataSet::SetState(DataSetState state) {
  if (state_ == state) return;
  state_ = state;
  Notify(DataEvent::StateChange);
}

// ---- cursor -------------------------------------------------------------------------------

template <typename Move>
void TDataSet::Scroll(Move move) {
  CheckActive();
  // The post comes before BeforeScroll and the move, so if it fails the exception keeps the cursor
  // on the edited record.
  CheckBrowseMode();
  Fire(BeforeScroll, *this);
  move();
  Notify(DataEvent::Scroll);
  Fire(AfterScroll, *this);
}

void TDataSet::First() {
  Scroll([this] {
    SetCursor(view_.Empty() ? -1 : 0);
    bof_ = true;
    eof_ = view_.Empty();
  });
}

void TDataSet::Last() {
  Scroll([this] {
    // On an empty view this is -1, the cursor value for no row.
    SetCursor(view_.Size() - 1);
    eof_ = true;
    bof_ = view_.Empty();
  });
}

// Returns the rows actually moved, negative when going back. With five rows and the cursor on row
// 3, MoveBy(3) stops at row 4, returns 1 and sets eof_ because 1 < 3, while MoveBy(1) also lands
// on row 4 but leaves eof_ false. So eof_ turns true on trying to pass the last row, not on
// reaching it.
int TDataSet::MoveBy(int distance) {
  int moved = 0;
  Scroll([&] {
    const int n = view_.Size();
    if (n == 0) {
      bof_ = eof_ = true;
      return;
    }
    if (distance > 0) {
      const int target = std::min(cur_ + distance, n - 1);
      moved = target - cur_;
      SetCursor(target);
      eof_ = moved < distance;
      if (moved) bof_ = false;
    } else if (distance < 0) {
      const int target = std::max(cur_ + distance, 0);
      moved = target - cur_;
      SetCursor(target);
      // Both numbers are negative here: from row 1, a distance of -3 moves -1, and -1 > -3 sets
      // bof_.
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
    if (view_.Empty()) return;
    // A number out of range goes to the nearest row instead of failing.
    SetCursor(std::clamp(recNo - 1, 0, view_.Size() - 1));
    bof_ = eof_ = false;
  });
}

int TDataSet::RecordCount() const { return Active() ? view_.Size() : 0; }

// A record being inserted counts, although view_ does not hold it until it is posted.
bool TDataSet::IsEmpty() const { return view_.Empty() && state_ != DataSetState::Insert; }

// ---- controls and links -------------------------------------------------------------------

void TDataSet::EnableControls() {
  // Calls nest, and a surplus call is ignored. The one that brings the count to zero sends a
  // single DataSetChange in place of the events held back.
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
  // A bookmark is the record's id, and 0 means none. A record being inserted has none until it is
  // posted.
  if (!Active() || curSlot_ == kNoSlot || state_ == DataSetState::Insert) return 0;
  return store_[curSlot_].record.id;
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const {
  if (!bookmark || !Active()) return false;
  const Slot s = SlotOf(bookmark);
  // The record must also be in the view, so a bookmark on a deleted or hidden record is not valid.
  return s != kNoSlot && store_[s].record.id == bookmark && view_.Contains(s);
}

void TDataSet::GotoBookmark(TBookmark bookmark) {
  CheckActive();
  CheckBrowseMode();
  // Checked after the post above, which can move the edited record out of the view.
  if (!BookmarkValid(bookmark)) throw DatabaseError("Registro no encontrado");
  Scroll([&] { PositionOn(bookmark); });
}

// ---- editing ------------------------------------------------------------------------------

void TDataSet::BeginInsertAppend(bool append) {
  CheckActive();
  if (!CanModify())
    throw DatabaseError("No se puede modificar un conjunto de datos de sólo lectura");
  CheckBrowseMode();
  Fire(BeforeInsert, *this);
  Fire(BeforeScroll, *this);
  // Append, or an insert without a current row, goes after the last row; otherwise the new row
  // takes the place of the current one. With five rows and the cursor on row 2, Insert gives 2 and
  // Append gives 5.
  const int row = append || cur_ < 0 ? view_.Size() : cur_;
  // The links are told of a row that view_ does not contain: until Post it exists just for them
  // and in buffer_.
  NotifyRow(RowEvent::AboutToInsert, row);
  buffer_ = Record{};
  buffer_.id = NewRecordId();
  buffer_.values.assign(fieldDefs_.size(), Variant::Null());
  insertRow_ = row;
  // The neighbour is remembered by slot, which still finds it if rows move before the post.
  insertBefore_ = append ? kNoSlot : curSlot_;
  SetState(DataSetState::Insert);
  NotifyRow(RowEvent::Inserted, row);
  modified_ = false;
  try {
    CalculateFields(buffer_);
    Fire(OnNewRecord, *this);
  } catch (...) {
    // A failing OnNewRecord takes the announced row back, so the links agree with the view again.
    NotifyRow(RowEvent::AboutToRemove, row);
    buffer_ = Record{};
    SetState(DataSetState::Browse);
    NotifyRow(RowEvent::Removed, row);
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
  if (!CanModify())
    throw DatabaseError("No se puede modificar un conjunto de datos de sólo lectura");
  // There is nothing to edit in an empty dataset, so a new record is started instead.
  if (view_.Empty()) {
    Append();
    return;
  }
  Fire(BeforeEdit, *this);
  // Editing works on a copy, so Cancel can simply discard it and the stored record keeps the old
  // values for WriteRecord.
  buffer_ = store_[curSlot_].record;
  SetState(DataSetState::Edit);
  modified_ = false;
  Fire(AfterEdit, *this);
}

void TDataSet::Post() {
  CheckActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  // Asks the links for input they still hold, so it reaches the buffer before the checks.
  UpdateRecord();
  // Must precede BeforePost: a client dataset undoes offers left from an earlier failed change
  // here, and those made by the handler belong to this one.
  BeginChange();
  Fire(BeforePost, *this);
  // Checked after BeforePost, which may still fill in a required field. A throw here leaves the
  // dataset in its edit or insert state.
  for (const auto& f : fields_) {
    if (f->IsDataField() && f->Required && !f->ReadOnly && f->IsNull())
      throw DatabaseError("El campo '" + f->DisplayName() + "' debe tener un valor");
  }
  const bool inserting = state_ == DataSetState::Insert;
  const Slot slot = inserting ? SlotOf(buffer_.id) : curSlot_;
  // Runs before the store, the view or the state is touched, so a refusal leaves the edit open
  // with its values.
  WriteRecord(inserting ? UpdateKind::Insert : UpdateKind::Modify,
              inserting ? nullptr : &store_[slot].record, &buffer_);
  Stored& stored = store_[slot];
  if (inserting) {
    stored.seq = SeqBefore(insertBefore_);
    RowOrder& natural = Natural();
    // The record goes right before the neighbour it was inserted at, or to the end for an append
    // or when that neighbour is no longer there.
    const int at = insertBefore_ != kNoSlot && natural.Contains(insertBefore_)
                       ? natural.PositionOf(insertBefore_)
                       : natural.Size();
    natural.InsertAt(at, slot);
  }
  stored.record = std::move(buffer_);
  stored.live = true;
  buffer_ = Record{};
  // Must come before the visibility and order checks below, so they see calculated values that
  // match the posted data.
  CalculateFields(stored.record);
  modified_ = false;
  const int oldRow = inserting ? insertRow_ : cur_;
  if (inserting) {
    // The insert buffer leaves its row; the record takes the row the order gives it.
    const bool shown = RecordVisible(stored.record);
    const int row =
        shown ? view_.SortedPosition(slot, [this](Slot a, Slot b) { return RowLess(a, b); }) : -1;
    // If the record belongs where the insert row already stands, one Changed event is enough.
    // Otherwise, say row 2 moving to row 4, the links see the insert row removed and the record
    // inserted at its place.
    if (shown && row == oldRow) {
      // state_ is set directly here and in the branches below; the links get StateChange once,
      // after the rows have settled.
      state_ = DataSetState::Browse;
      view_.InsertAt(row, slot);
      NotifyRow(RowEvent::Changed, row);
    } else {
      NotifyRow(RowEvent::AboutToRemove, oldRow);
      state_ = DataSetState::Browse;
      NotifyRow(RowEvent::Removed, oldRow);
      if (shown) {
        NotifyRow(RowEvent::AboutToInsert, row);
        view_.InsertAt(row, slot);
        NotifyRow(RowEvent::Inserted, row);
      }
    }
    if (shown)
      SetCursor(row);
    else
      ClampCursor(cur_);
  } else {
    state_ = DataSetState::Browse;
    // A negative result means the edited record no longer has a row in the view, so the cursor
    // stays near its old position.
    const int row = Reseat(slot, oldRow);
    if (row >= 0)
      SetCursor(row);
    else
      ClampCursor(oldRow);
  }
  bof_ = eof_ = false;
  Notify(DataEvent::StateChange);
  Fire(AfterPost, *this);
}

void TDataSet::Cancel() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  Fire(BeforeCancel, *this);
  const bool inserting = state_ == DataSetState::Insert;
  if (inserting) NotifyRow(RowEvent::AboutToRemove, insertRow_);
  buffer_ = Record{};
  modified_ = false;
  // Set between the two row events, so when Removed arrives the dataset no longer reports an
  // insert.
  SetState(DataSetState::Browse);
  if (inserting)
    NotifyRow(RowEvent::Removed, insertRow_);
  else if (cur_ >= 0)
    NotifyRow(RowEvent::Changed, cur_);
  Fire(AfterCancel, *this);
}

void TDataSet::Delete() {
  CheckActive();
  BeginChange();
  // A record not yet posted is just cancelled: nothing reaches WriteRecord and no delete events
  // fire.
  if (state_ == DataSetState::Insert) {
    Cancel();
    return;
  }
  if (!CanModify())
    throw DatabaseError("No se puede modificar un conjunto de datos de sólo lectura");
  if (view_.Empty())
    throw DatabaseError("No se puede realizar esta operación en un conjunto de datos vacío");
  Fire(BeforeDelete, *this);
  Fire(BeforeScroll, *this);
  const Slot slot = curSlot_;
  const int row = cur_;
  // Comes before any change to the view, so if it throws the record stays in place and an edit in
  // progress stays open.
  WriteRecord(UpdateKind::Delete, &store_[slot].record, nullptr);
  if (state_ == DataSetState::Edit) {
    buffer_ = Record{};
    modified_ = false;
    SetState(DataSetState::Browse);
  }
  // Taken before the row is erased. Deleting the last of five rows sets eof_, so a loop that
  // deletes until the end stops there.
  const bool wasLast = cur_ == view_.Size() - 1;
  NotifyRow(RowEvent::AboutToRemove, row);
  view_.Erase(slot);
  store_[slot].live = false;  // stays in natural_, where an undo finds its place
  ClampCursor(row);
  NotifyRow(RowEvent::Removed, row);
  bof_ = cur_ <= 0;
  eof_ = wasLast || view_.Empty();
  AfterInternalDelete();
  Fire(AfterDelete, *this);
  Fire(AfterScroll, *this);
}

// Links are not asked while controls are disabled or a record is being calculated, so input they
// hold stays with them.
void TDataSet::UpdateRecord() {
  if (disableCount_ > 0 || override_) return;
  const auto links = links_;  // a link may remove itself
  for (IDataLink* link : links) link->UpdateRecord();
}

// Returns with no edit open, or throws if the post fails, which stops the caller's operation too.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Post();
}

}  // namespace quorix

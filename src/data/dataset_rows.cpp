// The rows half of TDataSet: where its records are kept, the order they are shown in (the view,
// with the client-side sort order), reading rows without the cursor, and the row events.

#include <algorithm>
#include <cstring>

#include "data/dataset.h"
#include "data/value_compare.h"
#include "platform/error.h"

namespace quorix {

namespace {

// The first sort key of a record reduced to 16 bytes that order as the key does (a text by its
// first 16 bytes, a number by its value), so that a sort mostly compares one contiguous array
// and goes back to the records only for keys that tie there. When the 16 bytes hold the whole
// value (`exact`) and the key is the only one, a tie is the value's tie and the natural order
// (`seq`, then the slot) decides it without going back to the records at all: with many equal
// values those trips, one cache miss each on a large dataset, were most of a sort.
struct SortEntry {
  uint64_t hi = 0, lo = 0;
  uint64_t seq = 0;
  bool null = false;
  RowOrder::Slot slot = 0;
};

// Maps a double to an unsigned integer that sorts the same way. A positive number gets its top bit
// set; a negative one has all its bits flipped, which puts it below the positives and reverses the
// order of magnitudes. So -2 gives 0x3FFF..., -1 gives 0x400F... and 1 gives 0xBFF0..., in that
// order.
uint64_t OrderedBits(double d) {
  if (d == 0) d = 0;  // -0 and 0 are one value
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return (u >> 63) ? ~u : u | (uint64_t{1} << 63);
}

// Packs the bytes with the first one in the highest position, so that comparing integers compares
// bytes from the left: "ab" gives hi = 0x6162000000000000 and lo = 0. Short texts are padded with
// zeros, and texts alike in their first 16 bytes come out equal.
void TextPrefix(std::string_view text, uint64_t& hi, uint64_t& lo) {
  hi = lo = 0;
  for (size_t i = 0; i < 16; ++i) {
    // Through unsigned char, since a byte of 0x80 or above would be sign-extended where char is
    // signed and overwrite the bytes packed before it.
    const uint64_t byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    (i < 8 ? hi : lo) |= byte << (8 * (7 - i % 8));
  }
}

// Whether the prefix holds the whole text: at most 16 bytes, none of them the 0 that pads it.
bool WholeInPrefix(std::string_view text) {
  return text.size() <= 16 && text.find('\0') == std::string_view::npos;
}

// Whether a number's double is the number itself.
bool ExactAsDouble(const Variant& v) {
  switch (v.Type()) {
    case VarType::Int64:
    case VarType::Extended: return false;
    default: return true;
  }
}

}  // namespace

// ---- the records and the view -------------------------------------------------------------

uint64_t TDataSet::NewRecordId() {
  const uint64_t id = ++lastId_;
  // A record's slot is its id less firstId_, so the store grows to hold it: with firstId_ 1, id 3
  // needs three elements and gets slot 2. Growing may move the elements, so no reference into
  // store_ may be held across this call. The new element has id 0 and is not live until it is
  // filled in.
  if (id >= firstId_) store_.resize(static_cast<size_t>(id - firstId_ + 1));
  return id;
}

namespace {
// Room in the natural order keys for inserts between two records before they are renumbered.
constexpr uint64_t kSeqGap = uint64_t{1} << 20;
}  // namespace

uint64_t TDataSet::NextSeq() { return lastSeq_ += kSeqGap; }

// Picks the midpoint between the keys of `before` and of its natural predecessor (0 when it has
// none). Between 1048576 and 2097152 that is 1572864. Repeated inserts before the same record
// halve the gap each time, so 20 of them use it up and the next one renumbers.
uint64_t TDataSet::SeqBefore(Slot before) {
  RowOrder& natural = Natural();
  if (before == kNoSlot || !natural.Contains(before)) return NextSeq();
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int at = natural.PositionOf(before);
    const uint64_t next = store_[before].seq;
    const uint64_t prior = at > 0 ? store_[natural.At(at - 1)].seq : 0;
    if (next - prior >= 2) return prior + (next - prior) / 2;
    // Renumbering keeps the relative order, so natural_ stays correct as it is, and leaves kSeqGap
    // between neighbours, so the second attempt finds room.
    RenumberSeqs();
  }
  return NextSeq();
}

void TDataSet::RenumberSeqs() {
  // Deleted records are renumbered too, so that an undo puts them back where they were.
  std::vector<Slot> slots;
  for (Slot s = 0; s < store_.size(); ++s)
    if (store_[s].record.id) slots.push_back(s);
  // The order must be settled before the first key is rewritten, because SeqLess reads those keys.
  std::sort(slots.begin(), slots.end(), [this](Slot a, Slot b) { return SeqLess(a, b); });
  lastSeq_ = 0;
  for (Slot s : slots) store_[s].seq = NextSeq();
}

// Once built, the order is maintained in place, so code that adds a record or removes one for good
// must update it too. Slots with id 0 (not filled in, or dropped) are left out; deleted records
// keep their id and their place.
RowOrder& TDataSet::Natural() const {
  if (!naturalBuilt_) {
    std::vector<Slot> slots;
    slots.reserve(store_.size());
    for (Slot s = 0; s < store_.size(); ++s)
      if (store_[s].record.id) slots.push_back(s);
    auto less = [this](Slot a, Slot b) { return SeqLess(a, b); };
    if (!std::is_sorted(slots.begin(), slots.end(), less))
      std::sort(slots.begin(), slots.end(), less);
    natural_.Assign(slots);
    naturalBuilt_ = true;
  }
  return natural_;
}

void TDataSet::ForEachRecord(const std::function<void(const Record&)>& visit) const {
  // Returning false keeps the walk going to the end; deleted records are still in this order and
  // are passed over by `live`.
  Natural().FindIf([&](Slot s, int) {
    if (store_[s].live) visit(store_[s].record);
    return false;
  });
}

// Sets cur_ and curSlot_ together, as they must name the same record. bof_ and eof_ are left to
// the caller.
void TDataSet::SetCursor(int position) {
  cur_ = position;
  curSlot_ = position < 0 ? kNoSlot : view_.At(position);
  if (curSlot_ == kNoSlot) cur_ = -1;
}

// With 5 rows, position 7 becomes 4 and -1 becomes 0, so the cursor is on a record whenever there
// is one. The empty view is tested first because std::clamp needs a valid range.
void TDataSet::ClampCursor(int position) {
  SetCursor(view_.Empty() ? -1 : std::clamp(position, 0, view_.Size() - 1));
}

bool TDataSet::PositionOn(uint64_t id) {
  const Slot s = SlotOf(id);
  if (s == kNoSlot || !view_.Contains(s)) return false;
  SetCursor(view_.PositionOf(s));
  bof_ = eof_ = false;
  return true;
}

// Tells the links nothing; the caller does that once the view and the cursor are settled.
void TDataSet::RebuildView(uint64_t keepId) {
  const int oldCur = cur_;
  std::vector<Slot> shown;
  shown.reserve(store_.size());
  for (Slot s = 0; s < store_.size(); ++s)
    if (store_[s].live && RecordVisible(store_[s].record)) shown.push_back(s);
  SortSlots(shown);
  view_.Assign(shown);
  if (keepId && PositionOn(keepId)) return;
  ClampCursor(oldCur);
}

void TDataSet::SortSlots(std::vector<Slot>& slots) const {
  auto less = [this](Slot a, Slot b) { return RowLess(a, b); };
  if (sortKeys_.empty()) {
    if (!std::is_sorted(slots.begin(), slots.end(), less))
      std::sort(slots.begin(), slots.end(), less);
    return;
  }
  // The first key as prefixes, when its values are all texts or all numbers.
  const SortKey& key = sortKeys_.front();
  std::vector<SortEntry> entries(slots.size());
  bool texts = false, numbers = false;
  bool exact = sortKeys_.size() == 1;  // ties of the prefixes are ties of the whole order
  for (size_t i = 0; i < slots.size(); ++i) {
    const Record& r = store_[slots[i]].record;
    const auto& values = key.calculated ? r.calc : r.values;
    SortEntry& e = entries[i];
    e.slot = slots[i];
    e.seq = store_[slots[i]].seq;
    const Variant* v = key.slot < values.size() ? &values[key.slot] : nullptr;
    if (!v || v->IsEmptyOrNull()) {
      e.null = true;
    } else if (const auto text = v->IfText()) {
      texts = true;
      if (key.caseInsensitive) {
        const std::string folded = FoldCase(*text);
        TextPrefix(folded, e.hi, e.lo);
        exact = exact && WholeInPrefix(folded);
      } else {
        TextPrefix(*text, e.hi, e.lo);
        exact = exact && WholeInPrefix(*text);
      }
    } else if (IsScalar(*v)) {
      numbers = true;
      e.hi = OrderedBits(v->AsDouble());
      exact = exact && ExactAsDouble(*v);
    } else {
      texts = numbers = true;  // neither: no prefixes
    }
  }
  if (texts && numbers) {
    std::sort(slots.begin(), slots.end(), less);
    return;
  }
  const bool descending = key.descending;
  std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
    if (a.null != b.null) return a.null;
    if (!a.null && (a.hi != b.hi || a.lo != b.lo)) {
      const bool lower = a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
      return descending ? !lower : lower;
    }
    if (exact) return a.seq != b.seq ? a.seq < b.seq : a.slot < b.slot;  // as SeqLess
    return RowLess(a.slot, b.slot);
  });
  for (size_t i = 0; i < slots.size(); ++i) slots[i] = entries[i].slot;
}

void TDataSet::NotifyRow(RowEvent event, int row) {
  // Also silent while a record is being calculated or filtered, when field values are read from
  // that record and not from the active one.
  if (disableCount_ > 0 || override_) return;
  const auto links = links_;  // a link may remove itself
  for (IDataLink* link : links) link->DataSetRowEvent(event, row);
}

// `oldRow` must be the record's present position in the view. The cursor is not adjusted here, so
// the caller has to set it again afterwards.
int TDataSet::Reseat(Slot slot, int oldRow) {
  // The record leaves the view, is judged again with its new values, and comes back where it
  // belongs; the links hear one change when that is where it was.
  if (oldRow >= 0) view_.Erase(slot);
  Stored& stored = store_[slot];
  const bool shown = stored.live && RecordVisible(stored.record);
  // Counted with the record taken out: one that leaves row 2 and belongs at 5 among the others is
  // told as removed from 2, then inserted at 5.
  const int row =
      shown ? view_.SortedPosition(slot, [this](Slot a, Slot b) { return RowLess(a, b); }) : -1;
  if (shown && row == oldRow) {
    view_.InsertAt(row, slot);
    NotifyRow(RowEvent::Changed, row);
    return row;
  }
  if (oldRow >= 0) {
    view_.InsertAt(oldRow, slot);  // where the links last saw it
    NotifyRow(RowEvent::AboutToRemove, oldRow);
    view_.Erase(slot);
    NotifyRow(RowEvent::Removed, oldRow);
  }
  if (shown) {
    NotifyRow(RowEvent::AboutToInsert, row);
    view_.InsertAt(row, slot);
    NotifyRow(RowEvent::Inserted, row);
  }
  return row;
}

void TDataSet::RestoreRecord(uint64_t id, std::vector<Variant> values) {
  const Slot s = SlotOf(id);
  if (s == kNoSlot || store_[s].record.id != id) return;
  // Remembered by id, because the positions of the rows may shift below.
  const uint64_t keep = curSlot_ != kNoSlot ? store_[curSlot_].record.id : 0;
  Stored& stored = store_[s];
  stored.record.values = std::move(values);
  RowOrder& natural = Natural();
  if (!natural.Contains(s))
    natural.InsertAt(natural.SortedPosition(s, [this](Slot a, Slot b) { return SeqLess(a, b); }),
                     s);
  stored.live = true;
  // Must come before Reseat, as the filter and the sort keys may use calculated fields.
  CalculateFields(stored.record);
  const int oldCur = cur_;
  Reseat(s, view_.PositionOf(s));
  if (!(keep && PositionOn(keep))) ClampCursor(oldCur);
}

void TDataSet::DropRecord(uint64_t id) {
  const Slot s = SlotOf(id);
  if (s == kNoSlot || store_[s].record.id != id) return;
  const int row = view_.PositionOf(s);
  store_[s].live = false;
  // Erased while the id is still set: if Natural() is built only now, it takes in just the slots
  // that have an id.
  Natural().Erase(s);
  store_[s].record.id = 0;  // gone for good: no longer found by its id
  if (row < 0) return;
  NotifyRow(RowEvent::AboutToRemove, row);
  view_.Erase(s);
  // A row removed above the cursor moves the cursor's record up by one. When the cursor's own row
  // goes, the next record takes its place, or the last one if there is none after it.
  if (cur_ > row) --cur_;
  ClampCursor(cur_);
  NotifyRow(RowEvent::Removed, row);
}

// ---- rows ---------------------------------------------------------------------------------

int TDataSet::RowCount() const {
  if (!Active()) return 0;
  return view_.Size() + (state_ == DataSetState::Insert ? 1 : 0);
}

int TDataSet::ActiveRow() const {
  if (state_ == DataSetState::Insert) return insertRow_;
  return Active() ? cur_ : -1;
}

// While inserting, rows past the buffer are one ahead of the view: with insertRow_ 2, row 1 is
// view position 1, row 2 is the buffer and row 3 is view position 2. RowOfBookmark does the
// reverse.
const TDataSet::Record* TDataSet::RowRecord(int row) const {
  if (!Active() || row < 0 || row >= RowCount())
    throw DatabaseError("Row " + std::to_string(row) + " out of range");
  if (state_ == DataSetState::Insert) {
    if (row == insertRow_) return &buffer_;
    if (row > insertRow_) --row;
  } else if (state_ == DataSetState::Edit && row == cur_) {
    return &buffer_;
  }
  return &store_[view_.At(row)].record;
}

const Variant& TDataSet::ValueIn(const Record& record, const TField& field) const {
  // Static, so that the reference returned for a missing value outlives the call.
  static const Variant kNull = Variant::Null();
  if (field.dataSet_ != this)
    throw DatabaseError("Field '" + field.FieldName() + "' is not of this dataset");
  if (field.slot_ < 0) return kNull;
  const auto& values = field.IsDataField() ? record.values : record.calc;
  const auto slot = static_cast<size_t>(field.slot_);
  if (slot >= values.size() || values[slot].IsEmpty()) return kNull;
  return values[slot];
}

const Variant& TDataSet::RowValue(int row, const TField& field) const {
  return ValueIn(*RowRecord(row), field);
}

void TDataSet::RowValues(int row, const std::vector<const TField*>& fields,
                         std::vector<Variant>& values) const {
  const Record& record = *RowRecord(row);
  values.resize(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) values[i] = ValueIn(record, *fields[i]);
}

std::string TDataSet::RowText(int row, const TField& field) const {
  return field.DisplayTextOf(RowValue(row, field));
}

TBookmark TDataSet::RowBookmark(int row) const {
  if (!Active() || row < 0 || row >= RowCount()) return 0;
  if (state_ == DataSetState::Insert) {
    if (row == insertRow_) return 0;
    if (row > insertRow_) --row;
  }
  return store_[view_.At(row)].record.id;
}

int TDataSet::RowOfBookmark(TBookmark bookmark) const {
  const Slot s = SlotOf(bookmark);
  if (!Active() || s == kNoSlot || store_[s].record.id != bookmark) return -1;
  const int at = view_.PositionOf(s);
  if (at < 0) return -1;
  return state_ == DataSetState::Insert && at >= insertRow_ ? at + 1 : at;
}

// ---- sort order ---------------------------------------------------------------------------

void TDataSet::ResolveSortOrder() {
  sortKeys_.clear();
  std::vector<SortField> kept;
  for (const SortField& f : sortOrder_) {
    const TField* field = FindField(f.name);
    // A field without a slot has no value to sort by. Such keys leave sortOrder_ as well, so
    // SortOrder() reports just the keys in force.
    if (!field || field->slot_ < 0) continue;
    kept.push_back(f);
    sortKeys_.push_back({!field->IsDataField(), static_cast<size_t>(field->slot_), f.descending,
                         f.caseInsensitive});
  }
  sortOrder_ = std::move(kept);
}

void TDataSet::SetSortOrder(std::vector<SortField> order) {
  if (!Active()) {
    // Names are not checked while closed.
    sortOrder_ = std::move(order);
    return;
  }
  // Done before the cursor's record is noted, since posting can change which record that is.
  CheckBrowseMode();
  // Called for its exception: an unknown name stops here, with the old order still in place.
  for (const SortField& f : order) FieldByName(f.name);
  const uint64_t keep = curSlot_ != kNoSlot ? store_[curSlot_].record.id : 0;
  sortOrder_ = std::move(order);
  ResolveSortOrder();
  RebuildView(keep);
  Notify(DataEvent::DataSetChange);
}

// Tries the keys in turn until one differs; two nulls count as equal. Ending on SeqLess makes this
// a total order, so each record has exactly one place in the view.
bool TDataSet::RowLess(Slot a, Slot b) const {
  const Stored& x = store_[a];
  const Stored& y = store_[b];
  for (const SortKey& k : sortKeys_) {
    const auto& xs = k.calculated ? x.record.calc : x.record.values;
    const auto& ys = k.calculated ? y.record.calc : y.record.values;
    static const Variant kNull = Variant::Null();
    const Variant& u = k.slot < xs.size() ? xs[k.slot] : kNull;
    const Variant& v = k.slot < ys.size() ? ys[k.slot] : kNull;
    const bool un = u.IsEmptyOrNull(), vn = v.IsEmptyOrNull();
    if (un || vn) {
      if (un != vn) return un;  // nulls first, whatever the direction
      continue;
    }
    int c = CompareValues(u, v, k.caseInsensitive);
    if (c == 0) continue;
    return k.descending ? c > 0 : c < 0;
  }
  return SeqLess(a, b);
}

}  // namespace quorix

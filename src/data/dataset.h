#pragma once
// TDataSet: an in-memory table with a cursor, fields, states (browse, edit, insert), events,
// client-side filters, a client-side sort order, Locate and bookmarks. Subclasses supply the rows
// when it opens (InternalOpen) and decide what a posted or deleted record means (WriteRecord).
//
// Rows and the cursor. The records a dataset shows (those its filter lets through, in its sort
// order) are its rows, numbered from 0. While a record is being inserted the insert buffer is a
// row too, at InsertRow(). A grid reads any row with RowValue / RowText without moving the
// cursor, and follows the rows through the row events of its data link. Moving to a record by
// bookmark, posting and deleting cost O(log n) each.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/data_packet.h"
#include "data/field.h"
#include "data/index_defs.h"
#include "data/row_order.h"
#include "platform/variant.h"

namespace quorix {

class IDataLink;

enum class DataSetState : uint8_t { Inactive, Browse, Edit, Insert, CalcFields, Filter };

enum class LocateOption : uint8_t { CaseInsensitive = 1, PartialKey = 2 };
using LocateOptions = uint8_t;  // LocateOption bits
enum class FilterOption : uint8_t { CaseInsensitive = 1, NoPartialCompare = 2 };
using FilterOptions = uint8_t;  // FilterOption bits

// What a data link is told about (the data-aware controls follow these). DataSetChange means
// everything may have changed (open, close, refresh, a new filter or sort order, the last
// EnableControls); FieldChange, a field of the active record (its row is ActiveRow()).
enum class DataEvent : uint8_t { StateChange, DataSetChange, Scroll, FieldChange };

// One row of a dataset changed: told with its row number, before and after a row comes or goes
// (so that RowCount() and the rows read as they were before, respectively as they are after),
// and after a row's values changed. A record that moves (a sort key or the filter judged it
// again) is removed from its old row and inserted at its new one. An item model maps them one
// to one: beginInsertRows/endInsertRows, beginRemoveRows/endRemoveRows, dataChanged; and
// DataSetChange to a reset.
enum class RowEvent : uint8_t { AboutToInsert, Inserted, AboutToRemove, Removed, Changed };

// One key of a client-side sort order. Nulls come first in either direction.
struct SortField {
  std::string name;
  bool descending = false;
  bool caseInsensitive = false;  // texts compared after FoldCase
  friend bool operator==(const SortField&, const SortField&) = default;
};

// A stable handle of a record; 0 is no record.
using TBookmark = uint64_t;

class TDataSet {
 public:
  using Event = std::function<void(TDataSet&)>;

  explicit TDataSet(std::string name = {});
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;
  virtual ~TDataSet();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // ---- events, in the platform's order: BeforeX, the action, AfterX. An exception thrown by a
  // before-event aborts the action and leaves the dataset as it was.
  Event BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeScroll, AfterScroll;
  Event BeforeEdit, AfterEdit, BeforeInsert, AfterInsert, OnNewRecord;
  Event BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
  Event BeforeRefresh, AfterRefresh;
  // Sets the calculated fields of the active record; runs in CalcFields state.
  Event OnCalcFields;
  // Client-side filter by code (with Filtered on); set `accept` to false to hide the record.
  std::function<void(TDataSet&, bool& accept)> OnFilterRecord;

  // ---- fields
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField& Fields(int index) const;
  // Case-insensitive. FindField gives nullptr; FieldByName throws
  // DatabaseError("Campo 'X' no encontrado").
  TField* FindField(const std::string& name) const;
  TField& FieldByName(const std::string& name) const;
  // The fields named in a ';'-separated list (blanks around names ignored), in order. Throws
  // DatabaseError for a name that is no field.
  std::vector<TField*> GetFieldList(const std::string& names) const;
  // Adds a persistent field (kept across Close/Open; the dataset then creates no fields of its
  // own). Throws DatabaseError when the dataset is open or the name is taken.
  TField& AddField(std::unique_ptr<TField> field);
  bool HasPersistentFields() const { return persistent_; }
  // The definitions of the columns of the rows, as the source reported them (or as set before
  // CreateDataSet). Throws DatabaseError when set while open.
  const std::vector<FieldDef>& FieldDefs() const { return fieldDefs_; }
  void SetFieldDefs(std::vector<FieldDef> defs);
  void ClearFieldDefs() { SetFieldDefs({}); }
  // Removes every field, persistent or not; the next open creates fields from the definitions
  // again (with no display properties kept). Throws DatabaseError when the dataset is open.
  void ClearFields();
  // Makes persistent fields of FieldDefs() (one data field per definition, after the persistent
  // fields already there), so that calculated fields can be added beside them. Throws
  // DatabaseError when the dataset is open or a name is taken.
  void CreateFields();
  TIndexDefs& IndexDefs() { return indexDefs_; }
  const TIndexDefs& IndexDefs() const { return indexDefs_; }

  // ---- state
  bool Active() const { return state_ != DataSetState::Inactive; }
  void SetActive(bool active) { active ? Open() : Close(); }
  // BeforeOpen, InternalOpen, AfterOpen, then AfterScroll when not empty. Throws what the source
  // throws (the dataset stays closed).
  void Open();
  // BeforeClose, close (an unposted edit and the rows are discarded), AfterClose.
  void Close();
  // Reopens and returns to the same record number. Throws DatabaseError when there are pending
  // changes ("Must apply updates before refreshing data").
  void Refresh();
  DataSetState State() const { return state_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  virtual bool CanModify() const { return !readOnly_; }

  // ---- cursor (scroll events around every move; an edit in progress is posted first)
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  // 1-based position among the visible records; 0 when empty or closed.
  int RecNo() const;
  void SetRecNo(int recNo);
  int RecordCount() const;
  bool IsEmpty() const;

  // ---- rows, read without moving the cursor and without scroll events
  // The rows shown: RecordCount(), plus the insert buffer while inserting.
  int RowCount() const;
  // The row of the insert buffer while inserting, else -1.
  int InsertRow() const { return state_ == DataSetState::Insert ? insertRow_ : -1; }
  // The row of the active record (the insert buffer while inserting), or -1.
  int ActiveRow() const;
  // The value of `field` in a row (calculated and lookup fields as last calculated): the edit
  // or insert buffer for the row being edited or inserted; Null when empty. The reference is
  // good until the dataset next changes. Throws DatabaseError for a row out of range or a
  // field of another dataset.
  const Variant& RowValue(int row, const TField& field) const;
  // The values of several fields of one row, as RowValue gives them, found with one look-up of
  // the row (what an export reads row after row). Throws as RowValue.
  void RowValues(int row, const std::vector<const TField*>& fields,
                 std::vector<Variant>& values) const;
  // The same value as the field's DisplayText would show it.
  std::string RowText(int row, const TField& field) const;
  // The bookmark of the record in a row (0 for the insert buffer or a row out of range), and
  // the row of a bookmarked record (-1 when it is gone or filtered out); O(log n).
  TBookmark RowBookmark(int row) const;
  int RowOfBookmark(TBookmark bookmark) const;

  // ---- client-side sort order: the rows sorted by these fields, stable (equal keys keep the
  // order the rows were read and inserted in); empty restores that order. Switching it changes
  // only the order of the rows (links hear DataSetChange): no server request, the cursor stays
  // on its record, bookmarks stay valid. It is kept across Close/Open; keys whose field is gone
  // at an open are dropped. Posts an edit in progress; throws DatabaseError for an unknown
  // field while open.
  const std::vector<SortField>& SortOrder() const { return sortOrder_; }
  void SetSortOrder(std::vector<SortField> order);

  // Finds the first visible record whose `keyFields` (';'-separated) equal `values` (one value,
  // or an array with one value per field) and makes it current; false leaves the cursor.
  // CaseInsensitive compares texts without case, PartialKey matches text prefixes.
  bool Locate(const std::string& keyFields, const Variant& values, LocateOptions options = 0);
  // The `resultFields` of the first such record (an array when several), or Null; the cursor
  // does not move.
  Variant Lookup(const std::string& keyFields, const Variant& values,
                 const std::string& resultFields);

  // ---- filter: comparisons (= <> < > <= >=) of fields with numbers, quoted texts or fields,
  // IS [NOT] NULL, AND, OR, NOT and parentheses. Setting a bad filter throws DatabaseError once
  // it is applied (Filtered on and the dataset open).
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& filter);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);
  FilterOptions GetFilterOptions() const { return filterOptions_; }
  void SetFilterOptions(FilterOptions options);

  // ---- data-aware controls: while disabled, links hear nothing; the last EnableControls tells
  // them the whole dataset changed.
  void DisableControls() { ++disableCount_; }
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }
  void AddDataLink(IDataLink* link);
  void RemoveDataLink(IDataLink* link);

  // ---- bookmarks
  TBookmark GetBookmark() const;
  bool BookmarkValid(TBookmark bookmark) const;
  // Throws DatabaseError("Registro no encontrado") when the record is gone or filtered out.
  void GotoBookmark(TBookmark bookmark);

  // ---- editing. Throw DatabaseError on a closed dataset ("No se puede realizar esta operación en
  // un conjunto de datos cerrado") and on a read-only one ("No se puede modificar un conjunto
  // de datos de sólo lectura").
  void Append();
  void Insert();
  // Edit on an empty dataset appends.
  void Edit();
  // BeforePost, required-field check ("El campo 'X' debe tener un valor"), WriteRecord, AfterPost.
  virtual void Post();
  void Cancel();
  // BeforeDelete, WriteRecord, AfterDelete. Throws DatabaseError on an empty dataset ("Cannot
  // perform this operation on an empty dataset"); in insert state it cancels the new record.
  void Delete();
  // Posts an edit in progress.
  void CheckBrowseMode();
  // Asks the data-aware controls to write what they hold into the fields of the record being
  // edited (the text typed in an editor not yet left). Every Post does it first; a control that
  // cannot write its text throws, and the post does not happen. Nothing while controls are
  // disabled.
  void UpdateRecord();
  bool Modified() const { return modified_; }
  // The fields' display properties (visibility, labels) changed while open: the links lay
  // themselves out again.
  void LayoutChanged() {
    if (Active()) Notify(DataEvent::DataSetChange);
  }

 protected:
  struct Record {
    uint64_t id = 0;
    std::vector<Variant> values;  // one per column of FieldDefs()
    std::vector<Variant> calc;    // one per calculated or lookup field
  };

  // Supplies the field definitions (and key fields) and the rows. May throw.
  virtual DataPacket InternalOpen() = 0;
  virtual void InternalClose() {}
  // Called before a posted or deleted record is committed to the rows; throwing aborts the
  // post or delete. `before` is null for an insert; `after` is null for a delete (and may be
  // completed, e.g. with a key the database assigned).
  virtual void WriteRecord(UpdateKind kind, const Record* before, Record* after) = 0;
  // Called after the record was deleted (the client dataset applies here).
  virtual void AfterInternalDelete() {}
  // Called first thing by Post and Delete, before any event.
  virtual void BeginChange() {}
  // What the rows are read from (the provider and statement of a client dataset). Fields made
  // from the definitions keep their display properties over Close/Open while it stays the same.
  virtual std::string SourceIdentity() const { return {}; }

  // The record with that id, shown, filtered out or deleted since the open; nullptr for an id
  // of another open or of an insert that was cancelled. O(1).
  const Record* RecordById(uint64_t id) const;
  // A small dense number of a record of this open, shown or not (for tables kept beside the
  // records); -1 for an id of another open.
  int RecordSlot(uint64_t id) const {
    const Slot s = SlotOf(id);
    return s == kNoSlot ? -1 : static_cast<int>(s);
  }
  // Gives a record (shown, filtered out or deleted) these values and shows it where the order
  // and the filter put it now; links hear the row events.
  void RestoreRecord(uint64_t id, std::vector<Variant> values);
  // Removes a record for good (an insert undone); links hear the row events.
  void DropRecord(uint64_t id);
  // Moves the cursor to a record without events (returns false when not shown).
  bool PositionOn(uint64_t id);
  uint64_t NewRecordId();
  // Makes fields read a record that is not among the visible ones (null ends it).
  void ShowRecord(Record* record) { override_ = record; }
  void CheckActive() const;
  void CheckInactive() const;
  void Notify(DataEvent event, TField* field = nullptr);
  // Calls visit(record) for every record still there (shown or filtered out), in the order
  // they were read and inserted.
  void ForEachRecord(const std::function<void(const Record&)>& visit) const;
  // True when changes wait to be sent (Refresh refuses then).
  virtual bool HasPendingChanges() const { return false; }
  // The values of a record as they were read, when it has a pending change; else nullptr.
  virtual const std::vector<Variant>* OriginalValues(uint64_t /*id*/) const { return nullptr; }

 private:
  friend class TField;
  using Slot = RowOrder::Slot;
  static constexpr Slot kNoSlot = RowOrder::kNone;
  // A record and where it stands in the order of reading and inserting.
  struct Stored {
    Record record;
    uint64_t seq = 0;   // natural order; ties (never between live records read) go by id
    bool live = false;  // false once deleted (kept for an undo) or never posted
  };
  // A resolved key of the sort order.
  struct SortKey {
    bool calculated;
    size_t slot;
    bool descending;
    bool caseInsensitive;
  };

  // The record that field values read and write.
  Record* ActiveRecord();
  const Record* ActiveRecord() const;
  const Record* RowRecord(int row) const;
  // The value of a field in a record (Null for none); throws for a field of another dataset.
  const Variant& ValueIn(const Record& record, const TField& field) const;
  void FieldSetValue(TField& field, const Variant& value);
  Variant FieldOldValue(const TField& field) const;
  void LoadPacket(DataPacket packet);
  void BindFields();
  void ClearDynamicFields();
  void CalculateFields(Record& record);
  // Calculates every record (after an open).
  void CalculateAll();
  bool RecordVisible(Record& record);
  Slot SlotOf(uint64_t id) const;
  // Sort order: the record in `a` goes before the one in `b`.
  bool RowLess(Slot a, Slot b) const;
  void ResolveSortOrder();
  // Puts slots in the order of RowLess.
  void SortSlots(std::vector<Slot>& slots) const;
  // Shows every visible record in order again; keeps the cursor on keepId when it is shown,
  // else at its position.
  void RebuildView(uint64_t keepId);
  // Shows a record whose values changed (or that came back) where the order and the filter
  // put it now; it was shown at oldRow (-1 when not shown). Tells links the row events and
  // returns its new row, or -1.
  int Reseat(Slot slot, int oldRow);
  void NotifyRow(RowEvent event, int row);
  // The cursor on a position of the view (-1 for none).
  void SetCursor(int position);
  void ClampCursor(int position);
  uint64_t NextSeq();
  bool SeqLess(Slot a, Slot b) const {
    return store_[a].seq != store_[b].seq ? store_[a].seq < store_[b].seq : a < b;
  }
  // The natural order key of a record inserted before the record in `before` (kNoSlot: after all).
  uint64_t SeqBefore(Slot before);
  void RenumberSeqs();
  RowOrder& Natural() const;
  void SetState(DataSetState state);
  void BeginInsertAppend(bool append);
  template <typename Move>
  void Scroll(Move move);
  bool MatchRecord(Record& record, const std::vector<TField*>& fields,
                   const std::vector<Variant>& values, LocateOptions options);
  int FindRecord(const std::string& keyFields, const Variant& values, LocateOptions options,
                 std::vector<TField*>* fieldsOut = nullptr);
  void CompileFilter();
  void FilterChanged();

  std::string name_;
  DataSetState state_ = DataSetState::Inactive;
  bool readOnly_ = false;
  bool persistent_ = false;
  std::vector<std::unique_ptr<TField>> fields_;
  // Fields made from the definitions at the last open, kept over a close for their display
  // properties, and what they were read from.
  std::vector<std::unique_ptr<TField>> closedFields_;
  std::string fieldsSource_;
  std::vector<FieldDef> fieldDefs_;
  TIndexDefs indexDefs_;
  int calcCount_ = 0;

  std::vector<Stored> store_;  // by slot: id - firstId_
  uint64_t firstId_ = 1;
  uint64_t lastSeq_ = 0;
  // The slots of the records, in the order read and inserted; deleted ones stay until the close.
  // Built on first use after an open (Natural()), since most opens never need it.
  mutable RowOrder natural_;
  mutable bool naturalBuilt_ = false;
  RowOrder view_;           // the slots of the shown records, in the order shown
  int cur_ = -1;            // position in view_
  Slot curSlot_ = kNoSlot;  // view_.At(cur_)
  bool bof_ = true, eof_ = true;
  uint64_t lastId_ = 0;

  std::vector<SortField> sortOrder_;
  std::vector<SortKey> sortKeys_;

  Record buffer_;                // the record being edited or inserted
  int insertRow_ = 0;            // the row of the insert buffer
  Slot insertBefore_ = kNoSlot;  // the record an inserted record goes before (kNoSlot: append)
  bool modified_ = false;
  Record* override_ = nullptr;  // the record under calculation or filtering
  // Lookup results by field and key while CalculateAll runs.
  std::unordered_map<std::string, Variant>* lookupMemo_ = nullptr;

  std::string filter_;
  bool filtered_ = false;
  FilterOptions filterOptions_ = 0;
  std::shared_ptr<const class FilterExpression> compiledFilter_;

  int disableCount_ = 0;
  std::vector<IDataLink*> links_;
};

// Something that follows a dataset (a data source, and through it a grid or a navigator).
class IDataLink {
 public:
  virtual ~IDataLink() = default;
  virtual void DataSetEvent(DataEvent event, TField* field) = 0;
  // A row came, went or changed (see RowEvent). A link that does not follow rows hears that
  // the data changed: DataSetEvent(DataSetChange) after every change.
  virtual void DataSetRowEvent(RowEvent event, int row) {
    (void)row;
    if (event != RowEvent::AboutToInsert && event != RowEvent::AboutToRemove)
      DataSetEvent(DataEvent::DataSetChange, nullptr);
  }
  // The record is about to be posted: a control writes the text it holds into its field, and
  // throws when it cannot (see TDataSet::UpdateRecord).
  virtual void UpdateRecord() {}
  // The dataset is being destroyed; the link must forget it.
  virtual void DataSetDestroyed() = 0;
};

}  // namespace quorix

#pragma once
// TDataSet: an in-memory table with a cursor, fields, states (browse, edit, insert), events,
// client-side filters, Locate and bookmarks. Subclasses supply the rows when it opens
// (InternalOpen) and decide what a posted or deleted record means (WriteRecord).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/data_packet.h"
#include "data/field.h"
#include "data/index_defs.h"
#include "platform/variant.h"

namespace quorix {

class IDataLink;

enum class DataSetState : uint8_t { Inactive, Browse, Edit, Insert, CalcFields, Filter };

enum class LocateOption : uint8_t { CaseInsensitive = 1, PartialKey = 2 };
using LocateOptions = uint8_t;  // LocateOption bits
enum class FilterOption : uint8_t { CaseInsensitive = 1, NoPartialCompare = 2 };
using FilterOptions = uint8_t;  // FilterOption bits

// What a data link is told about (the data-aware controls follow these).
enum class DataEvent : uint8_t { StateChange, DataSetChange, Scroll, FieldChange };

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
  // DatabaseError("Field 'X' not found").
  TField* FindField(const std::string& name) const;
  TField& FieldByName(const std::string& name) const;
  // Adds a persistent field (kept across Close/Open; the dataset then creates no fields of its
  // own). Throws DatabaseError when the dataset is open or the name is taken.
  TField& AddField(std::unique_ptr<TField> field);
  bool HasPersistentFields() const { return persistent_; }
  // The definitions of the columns of the rows, as the source reported them (or as set before
  // CreateDataSet). Throws DatabaseError when set while open.
  const std::vector<FieldDef>& FieldDefs() const { return fieldDefs_; }
  void SetFieldDefs(std::vector<FieldDef> defs);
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
  // Throws DatabaseError("Record not found") when the record is gone or filtered out.
  void GotoBookmark(TBookmark bookmark);

  // ---- editing. Throw DatabaseError on a closed dataset ("Cannot perform this operation on a
  // closed dataset") and on a read-only one ("Cannot modify a read-only dataset").
  void Append();
  void Insert();
  // Edit on an empty dataset appends.
  void Edit();
  // BeforePost, required-field check ("Field 'X' must have a value"), WriteRecord, AfterPost.
  virtual void Post();
  void Cancel();
  // BeforeDelete, WriteRecord, AfterDelete. Throws DatabaseError on an empty dataset ("Cannot
  // perform this operation on an empty dataset"); in insert state it cancels the new record.
  void Delete();
  // Posts an edit in progress.
  void CheckBrowseMode();
  bool Modified() const { return modified_; }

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
  // Called after the record was deleted and the rows rebuilt (the client dataset applies here).
  virtual void AfterInternalDelete() {}

  // Rows as they stand (all of them, filtered or not).
  std::vector<Record>& Rows() { return records_; }
  const std::vector<Record>& Rows() const { return records_; }
  // The index in Rows() of the record with that id, or -1.
  int RowIndexOf(uint64_t id) const;
  // Puts a record back (reverting a deletion) at a row position, or replaces a row's values.
  void RestoreRow(size_t position, Record record);
  void RemoveRow(size_t position);
  // Recomputes the visible records and calculated fields after Rows() changed; keeps the
  // current record when it is still visible.
  void RowsChanged();
  // Moves the cursor to a record without events (returns false when not visible).
  bool PositionOn(uint64_t id);
  uint64_t NewRecordId() { return ++lastId_; }
  // Makes fields read a record that is not among the visible ones (null ends it).
  void ShowRecord(Record* record) { override_ = record; }
  void CheckActive() const;
  void CheckInactive() const;
  void Notify(DataEvent event, TField* field = nullptr);
  // True when changes wait to be sent (Refresh refuses then).
  virtual bool HasPendingChanges() const { return false; }
  // The values of a record as they were read, when it has a pending change; else nullptr.
  virtual const std::vector<Variant>* OriginalValues(uint64_t /*id*/) const { return nullptr; }

 private:
  friend class TField;
  // The record that field values read and write.
  Record* ActiveRecord();
  const Record* ActiveRecord() const;
  void FieldSetValue(TField& field, const Variant& value);
  Variant FieldOldValue(const TField& field) const;
  void LoadPacket(DataPacket packet);
  void BindFields();
  void ClearDynamicFields();
  void CalculateFields(Record& record);
  bool RecordVisible(Record& record);
  void RebuildView(uint64_t keepId);
  // Keeps the visible records in step with one posted record at `row` of the rows (inserted
  // there, or changed in place) without judging the others again; the record becomes current
  // when it is visible.
  void ViewRecordPosted(size_t row, bool inserted);
  void SetState(DataSetState state);
  void BeginInsertAppend(bool append);
  template <typename Move>
  void Scroll(Move move);
  bool MatchRecord(Record& record, const std::vector<TField*>& fields,
                   const std::vector<Variant>& values, LocateOptions options);
  int FindRecord(const std::string& keyFields, const Variant& values, LocateOptions options,
                 std::vector<TField*>* fieldsOut = nullptr);
  void CompileFilter();

  std::string name_;
  DataSetState state_ = DataSetState::Inactive;
  bool readOnly_ = false;
  bool persistent_ = false;
  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<FieldDef> fieldDefs_;
  TIndexDefs indexDefs_;
  int calcCount_ = 0;

  std::vector<Record> records_;
  std::vector<size_t> view_;  // indices into records_ of the visible records, in order
  int cur_ = -1;              // position in view_
  bool bof_ = true, eof_ = true;
  uint64_t lastId_ = 0;

  Record buffer_;             // the record being edited or inserted
  size_t insertAt_ = 0;       // where an inserted record goes in records_
  bool modified_ = false;
  Record* override_ = nullptr;  // the record under calculation or filtering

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
  // The dataset is being destroyed; the link must forget it.
  virtual void DataSetDestroyed() = 0;
};

}  // namespace quorix

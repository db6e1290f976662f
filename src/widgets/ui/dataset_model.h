#pragma once
// DataSetModel: a Qt table model over a dataset. One row per row of the dataset (its visible
// records in their order, plus the insert buffer while inserting), one column per visible field
// with its display label. Painting reads rows without moving the dataset's cursor; the cursor
// moves once per user move (SetCurrentRow). Row changes of the dataset arrive as row signals,
// never as a reset; only what changes everything (open, close, refresh, filter, sort) resets.

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <functional>
#include <map>
#include <vector>

#include "data/dataset.h"
#include "platform/format_settings.h"

namespace quorix {

class DataSetModel : public QAbstractTableModel, private IDataLink {
  Q_OBJECT

 public:
  // The display width of a column's field in characters (Qt::UserRole of the header).
  static constexpr int DisplayWidthRole = Qt::UserRole;
  // The field type of a column (Qt::UserRole + 1 of the header), as an int of FieldType.
  static constexpr int FieldTypeRole = Qt::UserRole + 1;

  explicit DataSetModel(TDataSet* dataSet = nullptr, QObject* parent = nullptr);
  ~DataSetModel() override;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);

  // What the user may do besides what the dataset allows (the form's permission letters).
  void SetPermissions(bool canModify, bool canInsert);
  bool CanInsert() const;

  // The field shown in a column, or nullptr.
  TField* ColumnField(int column) const;
  int ColumnOfField(const TField& field) const;

  // How a column title is drawn (Qt::FontRole and Qt::ForegroundRole of the header); a column
  // without a look set draws as the header does.
  void SetTitleLook(int column, const QFont& font, const QColor& color);
  void ClearTitleLooks();

  // True while the dataset is taking a row out or putting one in (between the row events): a
  // view that moves its current cell then follows the dataset, it does not move it.
  bool RowsChanging() const { return rowsChanging_; }
  // Moves the dataset's cursor to `row` (posting an edit in progress, as every move does).
  // Throws what the dataset throws; the model stays consistent.
  void SetCurrentRow(int row);
  // The dataset's current row, or -1.
  int CurrentRow() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Puts the dataset on the row, in edit state, and sets the field. Returns false (and the
  // dataset keeps what it had) when the value does not convert or the dataset refuses.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // A text typed into a cell, read for the column's field with these separators
  // (FieldValueOfText): set as setData sets a value. False (with errorRaised) when the field
  // refuses it.
  bool SetTypedText(const QModelIndex& index, const QString& text, const FormatSettings& settings);
  // A person began changing the cell: the dataset goes to its row in edit state. False (with
  // errorRaised unless the dataset aborted silently) when it refuses.
  bool BeginEdit(const QModelIndex& index);
  // The dataset is about to post: the view writes what its open editor holds (and throws to
  // stop the post when the field refuses it).
  std::function<void()> OnUpdateRecord;
  // Sorts the rows on the client by the column's field (the dataset's sort order).
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // The value of a field converted for Qt (dates as QDateTime, numbers as double or qlonglong,
  // booleans as bool, texts as QString; null as an invalid QVariant), and back.
  static QVariant ToQt(const Variant& value, FieldType type);
  static Variant FromQt(const QVariant& value, FieldType type);

 signals:
  // The dataset's cursor moved to another row (by any code, not only SetCurrentRow).
  void currentRowChanged(int row);
  // The dataset's state changed (browse, edit, insert).
  void stateChanged();
  // The last error of setData or sort, for the view to show.
  void errorRaised(const QString& message);

 private:
  void DataSetEvent(DataEvent event, TField* field) override;
  void DataSetRowEvent(RowEvent event, int row) override;
  void UpdateRecord() override {
    if (OnUpdateRecord) OnUpdateRecord();
  }
  void DataSetDestroyed() override;
  void RebuildColumns();
  // Runs a change of the dataset for the view: false when it throws (errorRaised tells why,
  // except for a silent abort).
  template <typename F>
  bool Change(F change);

  TDataSet* dataSet_ = nullptr;
  std::vector<TField*> columns_;
  bool canModify_ = true;
  bool canInsert_ = true;
  int lastRow_ = -1;
  bool rowsChanging_ = false;
  std::map<int, std::pair<QFont, QColor>> titleLooks_;
};

}  // namespace quorix

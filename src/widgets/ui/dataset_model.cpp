/*
 * Presents a TDataSet as a Qt table and turns the dataset's events into Qt's model signals. Reads
 * name their row, while setData first makes its row the active one, because fields write to the
 * active record. The model is linked to the dataset from SetDataSet until it is replaced or
 * destroyed, and changes made elsewhere arrive through DataSetEvent and DataSetRowEvent. columns_
 * points at the dataset's own fields, so it must be rebuilt when the fields may have changed and
 * emptied when the dataset goes.
 */
#include "widgets/ui/dataset_model.h"

#include <cmath>
#include <exception>

#include "platform/date_time.h"

namespace quorix {

namespace {

QDateTime ToQDateTime(TDateTime d) {
  const DateParts date = DecodeDate(d);
  const TimeParts time = DecodeTime(d);
  return QDateTime(QDate(date.year, date.month, date.day),
                   QTime(time.hour, time.minute, time.second, time.millisecond));
}

TDateTime FromQDateTime(const QDateTime& d) {
  const QDate date = d.date();
  const QTime time = d.time();
  return EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                        time.second(), time.msec());
}

}  // namespace

DataSetModel::DataSetModel(TDataSet* dataSet, QObject* parent) : QAbstractTableModel(parent) {
  SetDataSet(dataSet);
}

DataSetModel::~DataSetModel() {
  // Without this the dataset would go on sending events to a destroyed model. dataSet_ is null
  // here if the dataset went first.
  if (dataSet_) dataSet_->RemoveDataLink(this);
}

void DataSetModel::SetDataSet(TDataSet* dataSet) {
  // The whole swap happens inside one reset, so views drop their old indexes. The old dataset is
  // unlinked before its pointer is overwritten.
  beginResetModel();
  if (dataSet_) dataSet_->RemoveDataLink(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->AddDataLink(this);
  RebuildColumns();
  // The new dataset's row becomes the starting point, so currentRowChanged is emitted for later
  // moves and not for the swap.
  lastRow_ = CurrentRow();
  endResetModel();
}

void DataSetModel::SetPermissions(bool canModify, bool canInsert) {
  canModify_ = canModify;
  canInsert_ = canInsert;
  // The permissions feed flags(), which has no change signal of its own, so the whole table is
  // announced as changed. An empty table has no corner cells to name.
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool DataSetModel::CanInsert() const {
  return canInsert_ && dataSet_ && dataSet_->Active() && dataSet_->CanModify();
}

void DataSetModel::RebuildColumns() {
  columns_.clear();
  if (!dataSet_ || !dataSet_->Active()) return;
  // Hidden fields get no column, so a column number is not a field index: with the second of three
  // fields hidden, the third is column 1.
  for (int i = 0; i < dataSet_->FieldCount(); ++i)
    if (dataSet_->Fields(i).Visible) columns_.push_back(&dataSet_->Fields(i));
}

TField* DataSetModel::ColumnField(int column) const {
  // The sign is tested before the cast, which would turn -1 into a huge index. Callers rely on
  // null for a column that does not exist.
  return column >= 0 && static_cast<size_t>(column) < columns_.size()
             ? columns_[static_cast<size_t>(column)]
             : nullptr;
}

int DataSetModel::ColumnOfField(const TField& field) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i] == &field) return static_cast<int>(i);
  return -1;
}

void DataSetModel::SetTitleLook(int column, const QFont& font, const QColor& color) {
  const auto it = titleLooks_.find(column);
  // Setting the same look again emits nothing, so callers may repeat it without causing repaints.
  // Looks are kept by column number, not by field.
  if (it != titleLooks_.end() && it->second.first == font && it->second.second == color) return;
  titleLooks_[column] = {font, color};
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void DataSetModel::ClearTitleLooks() {
  if (titleLooks_.empty()) return;
  titleLooks_.clear();
  if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int DataSetModel::CurrentRow() const {
  return dataSet_ && dataSet_->Active() ? dataSet_->ActiveRow() : -1;
}

void DataSetModel::SetCurrentRow(int row) {
  if (!dataSet_ || !dataSet_->Active() || row == dataSet_->ActiveRow()) return;
  // The bookmark is taken before the post because row numbers may not survive it: if the posted
  // record moves from above the target to below it, target row 3 becomes row 2, and the bookmark
  // still finds the right record.
  const TBookmark target = dataSet_->RowBookmark(row);
  dataSet_->CheckBrowseMode();  // posts an insert or edit in progress; rows may move
  if (target) dataSet_->GotoBookmark(target);
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so a valid parent has no rows. An absent or closed dataset
  // counts as empty.
  if (parent.isValid() || !dataSet_ || !dataSet_->Active()) return 0;
  return dataSet_->RowCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  // Also guards the dataset pointer: without an active dataset rowCount() is 0, so no index gets
  // past this test.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TField* field = ColumnField(index.column());
  if (!field) return {};
  const FieldType type = field->DataType();
  switch (role) {
    case Qt::DisplayRole:
      // A boolean shows as a check box through CheckStateRole; text here would appear beside it.
      if (type == FieldType::Boolean) return {};
      if (type == FieldType::Blob)
        return dataSet_->RowValue(index.row(), *field).IsEmptyOrNull() ? QString()
                                                                       : QStringLiteral("(BLOB)");
      if (type == FieldType::String || type == FieldType::Memo) {
        // A text shows as it is held: no copy on its way to the screen.
        if (const auto text = dataSet_->RowValue(index.row(), *field).IfText())
          return QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
      }
      return QString::fromStdString(dataSet_->RowText(index.row(), *field));
    // The typed value, not the formatted text, so that the delegate can write it with its own
    // separators.
    case Qt::EditRole: return ToQt(dataSet_->RowValue(index.row(), *field), type);
    case Qt::CheckStateRole:
      if (type != FieldType::Boolean) return {};
      // Null shows as unchecked, the same as false.
      return dataSet_->RowValue(index.row(), *field).IsEmptyOrNull() ||
                     !dataSet_->RowValue(index.row(), *field).AsBoolean()
                 ? Qt::Unchecked
                 : Qt::Checked;
    case Qt::TextAlignmentRole:
      return QVariant::fromValue((IsNumberType(type) ? Qt::AlignRight : Qt::AlignLeft) |
                                 Qt::AlignVCenter);
    default: return {};
  }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Row headers carry no text, where the base class would number them.
  if (orientation != Qt::Horizontal)
    return role == Qt::DisplayRole ? QVariant()
                                   : QAbstractTableModel::headerData(section, orientation, role);
  const TField* field = ColumnField(section);
  if (!field) return {};
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(field->DisplayLabel());
    case DisplayWidthRole: return field->DisplayWidth();
    case Qt::FontRole:
      if (const auto it = titleLooks_.find(section); it != titleLooks_.end())
        return it->second.first;
      return {};
    case Qt::ForegroundRole:
      if (const auto it = titleLooks_.find(section); it != titleLooks_.end())
        return it->second.second;
      return {};
    case FieldTypeRole: return static_cast<int>(field->DataType());
    default: return {};
  }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const TField* field = ColumnField(index.column());
  // A field found means a dataset is present, as columns_ is empty without one. Lookup fields are
  // not excluded: editing one sets its keys.
  if (!field || !dataSet_->CanModify() || field->ReadOnly ||
      field->Kind() == FieldKind::Calculated || field->DataType() == FieldType::Blob)
    return f;
  // The row being inserted follows the insert permission and other rows the modify permission, so
  // a user who may only insert can fill in the new row but not touch existing ones.
  const bool inserting = index.row() == dataSet_->InsertRow();
  if (inserting ? !canInsert_ : !canModify_) return f;
  // One flag or the other: a boolean is toggled in place and must not open an editor.
  return f |
         (field->DataType() == FieldType::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
    return false;
  TField* field = ColumnField(index.column());
  try {
    // Must come before Edit(), which works on the active record. Moving from another row posts
    // what was pending there; on the same row this does nothing, so several cells can be edited
    // before one post.
    SetCurrentRow(index.row());
    Variant v;
    if (role == Qt::CheckStateRole)
      v = Variant(value.toInt() == Qt::Checked);
    else if (role == Qt::EditRole)
      v = FromQt(value, field->Kind() == FieldKind::Lookup ? FieldType::String : field->DataType());
    else
      return false;
    // A record already in edit or insert is left in that state. Nothing is posted here; the change
    // stays pending.
    if (dataSet_->State() == DataSetState::Browse) dataSet_->Edit();
    if (field->Kind() == FieldKind::Lookup) {
      // Choosing a looked-up value sets the key fields it is looked up by.
      if (!field->LookupDataSet) return false;
      // The lookup runs backwards, from shown text to key: "Gerente" in the result field gives
      // "GE", which goes into this dataset's key field.
      const Variant keys =
          field->LookupDataSet->Lookup(field->LookupResultField, v, field->LookupKeyFields);
      // A text with no match changes no key.
      if (keys.IsEmptyOrNull()) return false;
      // A compound key comes back as an array whose items match the key fields by position; a
      // single key comes back as a plain value.
      const std::vector<TField*> keyFields = dataSet_->GetFieldList(field->KeyFields);
      for (size_t i = 0; i < keyFields.size(); ++i)
        keyFields[i]->SetValue(keys.IsArray() ? keys.AsArray().Items().at(i) : keys);
    } else {
      field->SetValue(v);
    }
    return true;
  } catch (const std::exception& e) {
    // Errors from moving, posting or storing end here as a signal, so no exception passes into
    // Qt's event handling, and false tells the caller the value was not taken.
    emit errorRaised(QString::fromStdString(e.what()));
    return false;
  }
}

void DataSetModel::sort(int column, Qt::SortOrder order) {
  const TField* field = ColumnField(column);
  if (!field || !dataSet_) return;
  try {
    // The dataset does the sorting; the model keeps no order of its own, so its row numbers stay
    // the dataset's.
    dataSet_->SetSortOrder({SortField{field->FieldName(), order == Qt::DescendingOrder, false}});
  } catch (const std::exception& e) {
    emit errorRaised(QString::fromStdString(e.what()));
  }
}

QVariant DataSetModel::ToQt(const Variant& value, FieldType type) {
  // Null becomes an invalid variant, which setEditorData tests for to leave a number line blank.
  if (value.IsEmptyOrNull()) return {};
  switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: return QVariant::fromValue<qlonglong>(value.AsInt64());
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: return value.AsDouble();
    case FieldType::Boolean: return value.AsBoolean();
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: return ToQDateTime(value.AsDateTime());
    case FieldType::Blob: return {};
    default: return QString::fromStdString(value.AsString());
  }
}

Variant DataSetModel::FromQt(const QVariant& value, FieldType type) {
  if (!value.isValid() || value.isNull()) return Variant::Null();
  // Empty text clears a field that is not textual; converted, it would become 0 in a number field.
  // String and Memo keep it as an empty text.
  if (value.typeId() == QMetaType::QString && value.toString().isEmpty() &&
      type != FieldType::String && type != FieldType::Memo)
    return Variant::Null();
  switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: return Variant(static_cast<long long>(value.toLongLong()));
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: return Variant(value.toDouble());
    case FieldType::Boolean: return Variant(value.toBool());
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: return Variant(FromQDateTime(value.toDateTime()));
    default: return Variant(value.toString().toStdString());
  }
}

void DataSetModel::DataSetEvent(DataEvent event, TField* field) {
  switch (event) {
    case DataEvent::DataSetChange:
      // The fields themselves may differ after this event, so the columns are collected again
      // inside a reset.
      beginResetModel();
      RebuildColumns();
      endResetModel();
      break;
    case DataEvent::FieldChange: {
      const int row = CurrentRow();
      // The whole row is announced, not just the field's cell, since lookup columns in it can
      // depend on the changed field.
      if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
      (void)field;
      break;
    }
    case DataEvent::StateChange: {
      const int row = CurrentRow();
      if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
      // Sent after the row's refresh, and also when there is no current row, so listeners can
      // follow edit and browse modes.
      emit stateChanged();
      break;
    }
    // Nothing to do for the move itself; the comparison below notices the new row.
    case DataEvent::Scroll: break;
  }
  // Checked after every event, since a change or reset can move the active row as well as a
  // scroll. lastRow_ is updated before the signal, so a listener that triggers another event does
  // not get the same row announced twice.
  const int row = CurrentRow();
  if (row != lastRow_) {
    lastRow_ = row;
    emit currentRowChanged(row);
  }
}

void DataSetModel::DataSetRowEvent(RowEvent event, int row) {
  switch (event) {
    // Qt needs the begin call before the row count changes and the end call after it, so the
    // dataset must send these events in pairs around the actual change.
    case RowEvent::AboutToInsert: beginInsertRows({}, row, row); break;
    case RowEvent::Inserted: endInsertRows(); break;
    case RowEvent::AboutToRemove: beginRemoveRows({}, row, row); break;
    case RowEvent::Removed: endRemoveRows(); break;
    case RowEvent::Changed:
      if (columnCount() > 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
      break;
  }
}

void DataSetModel::DataSetDestroyed() {
  beginResetModel();
  // Clearing the pointer keeps the destructor and SetDataSet from unlinking from a dead dataset,
  // and the column pointers go with the fields they point to.
  dataSet_ = nullptr;
  columns_.clear();
  endResetModel();
}

}  // namespace quorix

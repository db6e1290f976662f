#pragma once
// DataSetDelegate: the editors of a DataSetModel's cells, by field type. Texts edit in a line
// with the field's maximum length (upper case as typed for fields with tag 1); numbers in a line
// that takes only numbers of the field's range, with the session's separators; dates in a date
// editor with the session's date format and a calendar; memos in a larger editor that opens
// over the grid; booleans are check boxes (no editor); blobs are read-only; lookup fields choose
// among the looked-up values.

#include <QStyledItemDelegate>

#include "platform/format_settings.h"

namespace quorix {

class DataSetModel;
class TField;

class DataSetDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit DataSetDelegate(QObject* parent = nullptr);

  // The separators numbers are typed and shown with.
  void SetFormatSettings(const FormatSettings& settings) { settings_ = settings; }
  const FormatSettings& Settings() const { return settings_; }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  // A number without a display mask of its own shows with the session's decimal separator.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  // The Qt date-time format of a dataset date mask ("dd/mm/yyyy hh:nn" -> "dd/MM/yyyy HH:mm");
  // a field without a mask gets the session's date (and time) format.
  static QString QtDateFormat(const std::string& mask, bool date, bool time);

 protected:
  static const TField* FieldOf(const QModelIndex& index);
  static const DataSetModel* ModelOf(const QModelIndex& index);

 private:
  FormatSettings settings_;
};

}  // namespace quorix

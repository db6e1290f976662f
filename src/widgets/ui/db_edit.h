#pragma once
// TDBEdit: a line edit that shows and edits one field of a data source's dataset. It follows the
// dataset's record; typing puts the dataset in edit state (when the dataset allows it) and the
// text goes into the field when the edit is finished (focus leaves or Enter).

#include <QLineEdit>
#include <functional>
#include <string>

#include "data/data_source.h"

namespace quorix {

class TDBEdit : public QLineEdit, private IDataLink {
  Q_OBJECT

 public:
  // `source` must outlive the edit.
  TDBEdit(SDataSource& source, std::string field, QWidget* parent = nullptr);
  ~TDBEdit() override;

  const std::string& DataField() const { return field_; }
  // Hears a text the field refuses (the edit shows the field again).
  std::function<void(const std::exception&)> OnError;
  // Shows the field of the current record again.
  void Refresh();

 private:
  void DataSetEvent(DataEvent event, TField* field) override;
  void DataSetRowEvent(RowEvent, int) override { Refresh(); }
  void DataSetDestroyed() override { source_ = nullptr; }
  void Typed();
  void Finished();
  TField* Field() const;

  SDataSource* source_;
  std::string field_;
  bool showing_ = false;
};

}  // namespace quorix

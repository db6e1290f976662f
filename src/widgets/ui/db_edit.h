#pragma once
// TDBEdit: a line edit that shows and edits one field of a data source's dataset. It follows the
// dataset's record; typing puts the dataset in edit state (when the dataset allows it), and the
// typed text goes into the field when the focus leaves the edit and whenever the record is
// posted (the toolbar's post, Enter, another row, closing the window), before the post. Numbers
// are typed and shown with the session's separators.

#include <QLineEdit>
#include <functional>
#include <string>

#include "data/data_source.h"
#include "platform/format_settings.h"

namespace quorix {

class TDBEdit : public QLineEdit, private IDataLink {
  Q_OBJECT

 public:
  // `source` must outlive the edit.
  TDBEdit(SDataSource& source, std::string field, QWidget* parent = nullptr);
  ~TDBEdit() override;

  const std::string& DataField() const { return field_; }
  // The separators numbers are typed and shown with (a plain "." until set).
  void SetNumberSettings(const FormatSettings& settings);
  // Hears a text the field refuses (a number field given no number). The edit keeps the text;
  // a post that meets it stops silently after OnError, and throws the refusal without it.
  std::function<void(const std::exception&)> OnError;
  // Shows the field of the current record again.
  void Refresh();

 private:
  void DataSetEvent(DataEvent event, TField* field) override;
  void DataSetRowEvent(RowEvent, int) override { Refresh(); }
  void UpdateRecord() override;
  void DataSetDestroyed() override { source_ = nullptr; }
  void Typed();
  void Finished();
  // Writes the typed text into the field. Throws what the field refuses.
  void Write(TField& field);
  TField* Field() const;

  SDataSource* source_;
  std::string field_;
  FormatSettings settings_;
  bool showing_ = false;
  bool typed_ = false;  // a text was typed since the field was shown or written
};

}  // namespace quorix

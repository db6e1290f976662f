#include "widgets/ui/db_edit.h"

#include "data/dataset.h"
#include "data/field.h"
#include "data/number_text.h"
#include "platform/error.h"

namespace quorix {

TDBEdit::TDBEdit(SDataSource& source, std::string field, QWidget* parent)
    : QLineEdit(parent), source_(&source), field_(std::move(field)) {
  setObjectName(QString::fromStdString("DBEdit" + field_));
  source_->AddLink(this);
  connect(this, &QLineEdit::textEdited, this, [this] { Typed(); });
  connect(this, &QLineEdit::editingFinished, this, [this] { Finished(); });
  Refresh();
}

TDBEdit::~TDBEdit() {
  if (source_) source_->RemoveLink(this);
}

void TDBEdit::SetNumberSettings(const FormatSettings& settings) {
  settings_ = settings;
  Refresh();
}

TField* TDBEdit::Field() const {
  TDataSet* ds = source_ ? source_->DataSet() : nullptr;
  return ds && ds->Active() ? ds->FindField(field_) : nullptr;
}

void TDBEdit::Refresh() {
  TField* f = Field();
  showing_ = true;
  QString text;
  if (f && IsNumberType(f->DataType()) && f->DisplayFormat.empty() && !f->IsNull())
    text = QString::fromStdString(NumberEditText(f->Value().AsExtended(), settings_));
  else if (f)
    text = QString::fromStdString(f->DisplayText());
  setText(text);
  setEnabled(f != nullptr);
  typed_ = false;
  showing_ = false;
}

void TDBEdit::DataSetEvent(DataEvent event, TField* field) {
  if (event == DataEvent::FieldChange && field && field->FieldName() != field_) return;
  // While the person types, the edit that entered edit state keeps the text; a cancel or a
  // post shows the field again.
  if (event == DataEvent::StateChange && typed_ && source_ &&
      source_->DataSet()->State() != DataSetState::Browse)
    return;
  Refresh();
}

void TDBEdit::Typed() {
  TField* f = Field();
  if (showing_ || !f) return;
  typed_ = true;
  TDataSet& ds = *f->DataSet();
  if (ds.State() != DataSetState::Browse) return;
  try {
    ds.Edit();
  } catch (const std::exception&) {
    // The dataset refused the edit (no right, read-only): the control shows the field again.
    Refresh();
  }
}

void TDBEdit::Write(TField& field) {
  field.SetValue(FieldValueOfText(field, text().toStdString(), settings_));
  typed_ = false;
}

void TDBEdit::Finished() {
  // Enter keeps the focus: the post it leads to takes the text. Leaving the edit writes it.
  TField* f = Field();
  if (!f || !typed_ || hasFocus()) return;
  if (f->DataSet()->State() == DataSetState::Browse) return Refresh();
  try {
    Write(*f);
  } catch (const std::exception& e) {
    if (OnError) OnError(e);
  }
}

void TDBEdit::UpdateRecord() {
  TField* f = Field();
  if (!f || !typed_) return;
  try {
    Write(*f);
  } catch (const std::exception& e) {
    if (!OnError) throw;
    OnError(e);
    setFocus();
    selectAll();
    Abort();
  }
}

}  // namespace quorix

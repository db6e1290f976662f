/*
 * Keeps a line edit and one dataset field in step. Dataset events lead to Refresh, which rewrites
 * the text; typing goes through Typed, which opens the edit, and then Finished, which stores the
 * text. The field is looked up by name on each use, so no field pointer is kept between calls.
 */
#include "widgets/ui/db_edit.h"

#include "data/dataset.h"
#include "data/field.h"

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

TField* TDBEdit::Field() const {
  TDataSet* ds = source_ ? source_->DataSet() : nullptr;
  return ds && ds->Active() ? ds->FindField(field_) : nullptr;
}

void TDBEdit::Refresh() {
  TField* f = Field();
  showing_ = true;
  setText(f ? QString::fromStdString(f->DisplayText()) : QString());
  setEnabled(f != nullptr);
  showing_ = false;
}

void TDBEdit::DataSetEvent(DataEvent event, TField* field) {
  if (event == DataEvent::FieldChange && field && field->FieldName() != field_) return;
  // Typed calls Edit() when the keystroke is already in the control, so a refresh on the state
  // change would erase it.
  if (event == DataEvent::StateChange && hasFocus()) return;
  Refresh();
}

void TDBEdit::Typed() {
  TField* f = Field();
  if (showing_ || !f) return;
  TDataSet& ds = *f->DataSet();
  if (ds.State() != DataSetState::Browse) return;
  try {
    ds.Edit();
  } catch (const std::exception&) {
    // The dataset refused the edit (no right, read-only): the control shows the field again.
    Refresh();
  }
}

void TDBEdit::Finished() {
  TField* f = Field();
  if (!f || f->DisplayText() == text().toStdString()) return;
  TDataSet& ds = *f->DataSet();
  if (ds.State() == DataSetState::Browse) return Refresh();
  try {
    f->SetAsString(text().toStdString());
  } catch (const std::exception& e) {
    // Restoring the text first means that, if the handler opens a dialog and the focus loss calls
    // Finished again, text and field match and it returns early.
    Refresh();
    if (OnError) OnError(e);
  }
}

}  // namespace quorix

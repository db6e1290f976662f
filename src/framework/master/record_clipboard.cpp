/*
 * Carries whole records between datasets as a vector of values indexed by field position, and
 * stamps records with the server time just before they post. Copy fills the vector, Paste reads it
 * into a newly inserted record, and Cut copies before it clears the fields. Register swaps a
 * dataset's before-post handler for one that goes through BeforePostMaestro, which finds the entry
 * by the dataset's address.
 */
#include "framework/master/record_clipboard.h"

#include "data/field.h"
#include "platform/text.h"

namespace quorix {

void RecordClipboard::Copy(const TDataSet& dataSet) {
  copyPaste_ = true;
  values_.assign(static_cast<size_t>(dataSet.FieldCount()), Variant());
  for (int i = 0; i < dataSet.FieldCount(); ++i) values_[i] = dataSet.Fields(i).Value();
}

void RecordClipboard::Paste(TDataSet& dataSet, const std::string& user,
                            const std::function<TDateTime()>& serverTime) const {
  if (dataSet.State() == DataSetState::Edit || dataSet.State() == DataSetState::Insert)
    dataSet.Cancel();
  // Asked once and before Insert: if the server time throws, no half-filled record is left, though
  // an edit in progress is already cancelled.
  const Variant now = dataSet.FindField("ACT_HORA") ? Variant(serverTime()) : Variant();
  dataSet.Insert();
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    TField& field = dataSet.Fields(i);
    try {
      if (SameText(field.FieldName(), "ACT_USUA"))
        field.SetValue(Variant(user));
      else if (SameText(field.FieldName(), "ACT_HORA"))
        field.SetValue(now);
      else if (SameText(field.FieldName(), "ACT_ESTA"))
        field.SetValue(Variant(std::string("A")));
      else if (static_cast<size_t>(i) < values_.size() && !values_[i].IsEmpty())
        field.SetValue(values_[i]);
    } catch (const std::exception&) {
      // A field that cannot take its value keeps what the new record gave it.
    }
  }
}

void RecordClipboard::Cut(TDataSet& dataSet) {
  dataSet.Edit();
  Copy(dataSet);
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    try {
      dataSet.Fields(i).Clear();
    } catch (const std::exception&) {
    }
  }
}

void BeforePostList::Register(TDataSet& dataSet) {
  entries_.push_back({&dataSet, dataSet.BeforePost});
  dataSet.BeforePost = [this](TDataSet& ds) { BeforePostMaestro(ds); };
}

bool BeforePostList::IsRegistered(const TDataSet& dataSet) const {
  for (const Entry& e : entries_)
    if (e.dataSet == &dataSet) return true;
  return false;
}

void BeforePostList::BeforePostMaestro(TDataSet& dataSet) const {
  for (const Entry& e : entries_) {
    // The first matching entry wins and the loop returns after it, so a dataset registered twice
    // still gets one stamp and one call of its original handler.
    if (e.dataSet != &dataSet) continue;
    if (TField* hora = dataSet.FindField("ACT_HORA")) hora->SetValue(Variant(serverTime_()));
    if (e.previous) e.previous(dataSet);
    return;
  }
}

}  // namespace quorix

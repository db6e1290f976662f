/*
 * Relays what one dataset reports to a list of attached links, with the source's own handlers
 * called before them. The source registers itself with the dataset as a link, so events arrive
 * through the same interface it passes them on with. Enabled cuts off everything except the notice
 * that the dataset is gone.
 */
#include "data/data_source.h"

#include <algorithm>

namespace quorix {

SDataSource::~SDataSource() {
  if (dataSet_) dataSet_->RemoveDataLink(this);
}

void SDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) dataSet_->RemoveDataLink(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->AddDataLink(this);
  DataSetEvent(DataEvent::DataSetChange, nullptr);
}

void SDataSource::AddLink(IDataLink* link) {
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void SDataSource::RemoveLink(IDataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void SDataSource::DataSetEvent(DataEvent event, TField* field) {
  if (!Enabled) return;
  if (event == DataEvent::StateChange) {
    if (OnStateChange) OnStateChange(*this);
  } else if (OnDataChange) {
    OnDataChange(*this, field);
  }
  // A copy is walked, since a link may add or remove links while it handles the event.
  const auto links = links_;
  for (IDataLink* link : links) link->DataSetEvent(event, field);
}

void SDataSource::DataSetRowEvent(RowEvent event, int row) {
  if (!Enabled) return;
  // The two announcements are skipped because the rows have not changed yet.
  if (OnDataChange && event != RowEvent::AboutToInsert && event != RowEvent::AboutToRemove)
    OnDataChange(*this, nullptr);
  const auto links = links_;
  for (IDataLink* link : links) link->DataSetRowEvent(event, row);
}

void SDataSource::UpdateRecord() {
  if (!Enabled) return;
  const auto links = links_;
  for (IDataLink* link : links) link->UpdateRecord();
}

void SDataSource::DataSetDestroyed() {
  // Cleared first, so that neither SetDataSet nor the destructor calls into the destroyed dataset.
  dataSet_ = nullptr;
  const auto links = links_;
  for (IDataLink* link : links) link->DataSetDestroyed();
}

}  // namespace quorix

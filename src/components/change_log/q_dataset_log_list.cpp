/*
 * Keeps at most one log per dataset in a list and gives them all the same user code. The list
 * holds plain pointers while the logs live in the owner, so the owner must outlive the list.
 */
#include "components/change_log/q_dataset_log_list.h"

namespace quorix {

// Newest first: when two logs watch one dataset, the later one saved the earlier one's handlers
// and has to give them back before the earlier one goes.
TQDatasetLogOwner::~TQDatasetLogOwner() {
  while (!logs_.empty()) logs_.pop_back();
}

TQDatasetLog& TQDatasetLogOwner::Adopt(std::unique_ptr<TQDatasetLog> log) {
  logs_.push_back(std::move(log));
  return *logs_.back();
}

TQDatasetLogOwner& TQDatasetLogOwner::Application() {
  static TQDatasetLogOwner owner;
  return owner;
}

TQDatasetLogList::TQDatasetLogList(TQDatasetLogOwner* owner, std::string codUsua)
    : owner_(owner ? owner : &TQDatasetLogOwner::Application()), codUsua_(std::move(codUsua)) {}

int TQDatasetLogList::Add(TDataSet& dataSet) {
  if (const int index = IndexOf(dataSet); index >= 0) {
    TQDatasetLog& log = *logs_[static_cast<size_t>(index)];
    log.FUsuario = codUsua_;
    log.Enabled = true;
    return 0;
  }
  TQDatasetLog& log = owner_->Adopt(std::make_unique<TQDatasetLog>());
  log.FUsuario = codUsua_;
  log.Enabled = true;
  // Attached last, so the handlers start with the user and the switch already set.
  log.SetDataSet(&dataSet);
  logs_.push_back(&log);
  return Count() - 1;
}

int TQDatasetLogList::IndexOf(const TDataSet& dataSet) const {
  for (size_t i = 0; i < logs_.size(); ++i)
    if (logs_[i]->DataSet() == &dataSet) return static_cast<int>(i);
  return -1;
}

int TQDatasetLogList::Remove(const TDataSet& dataSet) {
  const int index = IndexOf(dataSet);
  if (index >= 0) logs_.erase(logs_.begin() + index);
  return index;
}

void TQDatasetLogList::SetUsua(const std::string& codUsua) {
  codUsua_ = codUsua;
  for (TQDatasetLog* log : logs_) log->FUsuario = codUsua;
}

}  // namespace quorix

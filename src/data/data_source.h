#pragma once
// SDataSource: what data-aware controls attach to. It follows one dataset and passes the
// dataset's events on to its controls; SNavigator names the navigator control that drives it.

#include <functional>
#include <vector>

#include "data/dataset.h"

namespace quorix {

// A navigator control (the user interface implements it).
class INavigator {
 public:
  virtual ~INavigator() = default;
};

class SDataSource : public IDataLink {
 public:
  SDataSource() = default;
  SDataSource(const SDataSource&) = delete;
  SDataSource& operator=(const SDataSource&) = delete;
  ~SDataSource() override;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  // When false the controls hear nothing.
  bool Enabled = true;
  INavigator* SNavigator = nullptr;

  // Events of the dataset: the state changed; the data changed (field is the changed field,
  // or nullptr when the record or the whole dataset changed).
  std::function<void(SDataSource&)> OnStateChange;
  std::function<void(SDataSource&, TField* field)> OnDataChange;

  // Controls that follow the data source (not owned).
  void AddLink(IDataLink* link);
  void RemoveLink(IDataLink* link);

  // Row events go on to the controls as they are; the data source's own OnDataChange hears the
  // rows that came, went or changed (with no field).
  void DataSetEvent(DataEvent event, TField* field) override;
  void DataSetRowEvent(RowEvent event, int row) override;
  void UpdateRecord() override;
  void DataSetDestroyed() override;

 private:
  TDataSet* dataSet_ = nullptr;
  std::vector<IDataLink*> links_;
};

}  // namespace quorix

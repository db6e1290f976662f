/*
 * Presents a list of datasets as language components, wrapping each non-null one in an adapter
 * that only borrows its dataset, so the datasets must outlive the container.
 */
#include "framework/language/dataset_container.h"

#include "data/dataset.h"

namespace quorix {

namespace {

class DataSetComponent : public ILngComponent {
 public:
  explicit DataSetComponent(TDataSet* dataSet) : dataSet_(dataSet) {}
  const void* Identity() const override { return dataSet_; }
  std::string Name() const override { return dataSet_->Name(); }
  TDataSet* DataSet() const override { return dataSet_; }

 private:
  TDataSet* dataSet_;
};

}  // namespace

DataSetContainer::DataSetContainer(const std::vector<TDataSet*>& dataSets) {
  for (TDataSet* d : dataSets)
    if (d) components_.push_back(std::make_unique<DataSetComponent>(d));
}

DataSetContainer::~DataSetContainer() = default;

// The container keeps ownership of the adapters, so the returned pointers are valid only while it
// lives.
std::vector<ILngComponent*> DataSetContainer::Components() {
  std::vector<ILngComponent*> out;
  for (const auto& c : components_) out.push_back(c.get());
  return out;
}

}  // namespace quorix

#pragma once
// DataSetContainer: a data module as a language definition sees it, the datasets it owns in
// order. Translating it translates the display labels of their fields.

#include <memory>
#include <vector>

#include "framework/language/lng_component.h"

namespace quorix {

class DataSetContainer : public ILngContainer {
 public:
  explicit DataSetContainer(const std::vector<TDataSet*>& dataSets);
  ~DataSetContainer() override;
  std::vector<ILngComponent*> Components() override;

 private:
  std::vector<std::unique_ptr<ILngComponent>> components_;
};

}  // namespace quorix

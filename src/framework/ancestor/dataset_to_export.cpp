/*
 * Keeps the detail datasets to export, one item per dataset, each with its title, its handler and
 * the command text the dataset had when it was assigned. Datasets are compared by address and stay
 * owned by others, so they must outlive any use of their item.
 */
#include "framework/ancestor/dataset_to_export.h"

#include <cassert>

#include "data/client_dataset.h"
#include "framework/ancestor/list_components.h"
#include "platform/text.h"

namespace quorix {

void TQDatasetToExportItem::SetTitulo(const std::string& titulo) { titulo_ = Trim(titulo); }

void TQDatasetToExportItem::SetDataSet(TClientDataSet* dataSet) {
  dataSet_ = dataSet;
  // A snapshot: later changes to the dataset's command text do not reach it. A null dataset gives
  // an empty text.
  sqlInicial_ = dataSet ? Trim(dataSet->CommandText()) : std::string();
}

TQDatasetToExportList::~TQDatasetToExportList() { FreeEntriesInReverse(items_); }

int TQDatasetToExportList::Add(TClientDataSet* dataSet, const std::string& titulo,
                               TQDatasetToExportItem::NotifyEvent onBeforeExport) {
  // For a dataset already listed, the title and handler of this call are dropped and the first
  // ones stay.
  if (const int existing = IndexOf(dataSet); existing >= 0) return existing;
  auto item = std::make_unique<TQDatasetToExportItem>();
  item->SetTitulo(titulo);
  item->SetDataSet(dataSet);
  item->OnBeforeExport = std::move(onBeforeExport);
  items_.push_back(std::move(item));
  return Count() - 1;
}

int TQDatasetToExportList::IndexOf(const TClientDataSet* dataSet) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i]->DataSet() == dataSet) return i;
  return -1;
}

void TQDatasetToExportList::Delete(int index) {
  assert(index >= 0 && index < Count());
  // Items after this one move down by one, so indexes returned earlier by Add may no longer match.
  items_.erase(items_.begin() + index);
}

TQDatasetToExportItem& TQDatasetToExportList::Items(int index) const {
  assert(index >= 0 && index < Count());
  return *items_[index];
}

std::vector<std::string> TQDatasetToExportList::Titulos(
    const std::vector<std::string>& extraTitles) const {
  std::vector<std::string> titles;
  for (const std::string& extra : extraTitles)
    if (std::string t = Trim(extra); !t.empty()) titles.push_back(std::move(t));
  // Item titles are kept even when blank, so with two non-blank extras item 0 is always at
  // position 2.
  for (const auto& item : items_) titles.push_back(item->Titulo());
  return titles;
}

}  // namespace quorix

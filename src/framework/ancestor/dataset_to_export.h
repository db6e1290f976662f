#pragma once
// TQDatasetToExportItem and TQDatasetToExportList: the detail datasets that the spreadsheet export
// offers beside a form's main dataset. The list owns its items; an item does not own its dataset.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorix {

class TClientDataSet;

class TQDatasetToExportItem {
 public:
  // Called by the export before this item's dataset is exported; the sender is the item.
  using NotifyEvent = std::function<void(TQDatasetToExportItem& sender)>;

  // Stored trimmed.
  const std::string& Titulo() const { return titulo_; }
  void SetTitulo(const std::string& titulo);
  // The dataset's command text, trimmed, as it stood when the dataset was assigned.
  const std::string& SQLInicial() const { return sqlInicial_; }
  TClientDataSet* DataSet() const { return dataSet_; }
  // Stores the reference and captures its trimmed command text in SQLInicial.
  void SetDataSet(TClientDataSet* dataSet);
  NotifyEvent OnBeforeExport;

 private:
  std::string titulo_;
  std::string sqlInicial_;
  TClientDataSet* dataSet_ = nullptr;
};

class TQDatasetToExportList {
 public:
  TQDatasetToExportList() = default;
  TQDatasetToExportList(const TQDatasetToExportList&) = delete;
  TQDatasetToExportList& operator=(const TQDatasetToExportList&) = delete;
  // Frees the items from the last to the first.
  ~TQDatasetToExportList();

  // Appends an item (title trimmed, dataset assigned, event stored) and returns its index; a
  // dataset already in the list is not added again and its index is returned.
  int Add(TClientDataSet* dataSet, const std::string& titulo,
          TQDatasetToExportItem::NotifyEvent onBeforeExport = {});
  // Index of the first item of that dataset, or -1.
  int IndexOf(const TClientDataSet* dataSet) const;
  // Removes and frees the item at the index.
  void Delete(int index);
  int Count() const { return static_cast<int>(items_.size()); }
  TQDatasetToExportItem& Items(int index) const;
  // The extra titles that are not blank, trimmed and in their order, then the title of every item.
  std::vector<std::string> Titulos(const std::vector<std::string>& extraTitles = {}) const;

 private:
  std::vector<std::unique_ptr<TQDatasetToExportItem>> items_;
};

}  // namespace quorix

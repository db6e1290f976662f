/*
 * Adds and clears items and codes together so that a row number indexes both lists.
 */
#include "widgets/ui/qx_list_codigo.h"

#include <algorithm>

namespace quorix {

TQxListCodigo::TQxListCodigo(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void TQxListCodigo::AddItem(const QString& text, const QString& codigo) {
  addItem(text);
  codigos_.push_back(codigo);
}

void TQxListCodigo::Clear() {
  clear();
  codigos_.clear();
}

std::vector<int> TQxListCodigo::SelectedRows() const {
  std::vector<int> rows;
  for (const QListWidgetItem* item : selectedItems()) rows.push_back(row(item));
  // Qt does not promise that selectedItems() follows the list order, so the rows are sorted.
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace quorix

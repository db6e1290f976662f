#pragma once
// The body of the windows that delete saved reports or merges: a grid of "Número" and "Nombre"
// where rows are picked, "&Aceptar" and "&Cancelar"; a double click picks its row and accepts.

#include <functional>
#include <string>
#include <vector>

class QDialog;
class QTableWidget;

namespace quorix {

// Lays the grid and the buttons out in `window`; "&Aceptar" and a double click run `aceptar`,
// "&Cancelar" rejects the window.
QTableWidget* AddSavedItemsGrid(QDialog& window, std::function<void()> aceptar);

// Drops the selection and sizes the grid to `rows` rows.
void ClearSavedItems(QTableWidget& grid, int rows);
// Writes one row of the grid: the item's number and name.
void SetSavedItemRow(QTableWidget& grid, int row, int number, const std::string& name);

// Shows the saved items (each with its `number` and `name`) in the grid, none picked.
template <class Item>
void ShowSavedItems(QTableWidget& grid, const std::vector<Item>& items) {
  ClearSavedItems(grid, static_cast<int>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i)
    SetSavedItemRow(grid, static_cast<int>(i), items[i].number, items[i].name);
}
// The numbers of the picked rows, in the order the grid gives them.
std::vector<int> PickedNumbers(const QTableWidget& grid);

}  // namespace quorix

/*
 * Builds and reads the number and name grid shared by the deletion windows. The grid's own text is
 * the only record of which item a row stands for: filling writes the number into column 0 and
 * picking reads it back from there.
 */
#include "framework/ui/saved_items_grid.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorix {

// The window owns the grid and the buttons, so the returned pointer must not be deleted, and the
// window must not have a layout yet. aceptar is copied into two connections that last as long as
// the window, so whatever it captures must live that long too.
QTableWidget* AddSavedItemsGrid(QDialog& window, std::function<void()> aceptar) {
  auto* grid = new QTableWidget(0, 2, &window);
  grid->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Nombre")});
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::MultiSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->verticalHeader()->hide();
  auto* buttons = new QDialogButtonBox(&window);
  buttons->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &window, aceptar);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
  QObject::connect(grid, &QTableWidget::cellDoubleClicked, &window, [grid, aceptar](int row, int) {
    grid->selectRow(row);
    aceptar();
  });
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(grid, 1);
  layout->addWidget(buttons);
  window.resize(460, 360);
  return grid;
}

// The selection goes first, since a row picked earlier could survive the resize and then stand for
// a different item.
void ClearSavedItems(QTableWidget& grid, int rows) {
  grid.clearSelection();
  grid.setRowCount(rows);
}

// The row must already exist, so ClearSavedItems has to size the grid first. The grid owns the new
// cells and deletes those they replace.
void SetSavedItemRow(QTableWidget& grid, int row, int number, const std::string& name) {
  grid.setItem(row, 0, new QTableWidgetItem(QString::number(number)));
  grid.setItem(row, 1, new QTableWidgetItem(QString::fromStdString(name)));
}

// Each picked row yields one number, so a row showing "7" gives 7. Rows must have been filled, as
// an unset cell is null; editing is off, so the text still converts.
std::vector<int> PickedNumbers(const QTableWidget& grid) {
  std::vector<int> numbers;
  for (const QModelIndex& index : grid.selectionModel()->selectedRows())
    numbers.push_back(grid.item(index.row(), 0)->text().toInt());
  return numbers;
}

}  // namespace quorix

/*
 * Fills a read-only table with one row per loaded library and puts a close button under it. All
 * the work happens in the constructor, so the list is a snapshot from the moment the dialog was
 * created; opening a new dialog is the way to see later changes.
 */
#include "framework/ui/dlg_depend_info.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "framework/ancestor/linked_libraries.h"

namespace quorix {

TDlgDependInfo::TDlgDependInfo(QWidget* owner) : QDialog(owner) {
  setObjectName("DlgDependInfo");
  setWindowTitle("Librerías Vinculadas");
  resize(720, 420);
  const std::vector<LinkedLibrary> libraries = LoadedLibraries();
  // The row count is fixed here from the same vector that fills the rows, because `setItem` does
  // not add rows by itself. The table takes ownership of the items.
  table_ = new QTableWidget(static_cast<int>(libraries.size()), 3, this);
  table_->setObjectName("grdLibrerias");
  table_->setHorizontalHeaderLabels({"Librería", "Versión", "Ruta"});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  for (int row = 0; row < static_cast<int>(libraries.size()); ++row) {
    const LinkedLibrary& l = libraries[row];
    table_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(l.name)));
    table_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(l.version)));
    table_->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(l.path)));
  }
  table_->resizeColumnsToContents();
  auto* close = new QPushButton("Cerrar", this);
  close->setObjectName("btnCerrar");
  // `accept` ends the `exec` loop in which the form runs this dialog.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addWidget(close, 0, Qt::AlignRight);
}

}  // namespace quorix

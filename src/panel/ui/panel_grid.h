#pragma once
// TPanelGrid: the string grid SGVaria of the panel window. Row 0 is the header row, rows 1 on
// the data rows; every cell is painted by the panel's own cell painting. The grid reports
// presses, releases and moves as cells (column, row) and keeps the header looks that the
// window's handlers set.

#include <QTableWidget>
#include <vector>

#include "panel/logic/panel_view.h"
#include "panel/ui/panel_cell_painter.h"

namespace quorix {

class TPanelGrid : public QTableWidget {
  Q_OBJECT

 public:
  static constexpr int kColumnas = 10;
  static constexpr int kAltoFila = 22;

  explicit TPanelGrid(QWidget* parent = nullptr);

  // Rows including the header row.
  int RowCount() const { return rowCount() + 1; }
  // The text of a cell; row 0 is the header row.
  QString Cells(int column, int row) const;
  void SetCells(int column, int row, const QString& text);
  // The ten texts of a row.
  FilaGrilla Fila(int row) const;
  // Replaces the data rows.
  void SetFilas(const std::vector<FilaGrilla>& filas);

  // The cell under a point given in the grid's coordinates; false outside every cell.
  bool MouseToCell(const QPoint& pos, int& column, int& row) const;
  // The rectangle of a cell in the grid's coordinates, without its grid lines.
  QRect CellRect(int column, int row) const;

  // The look of one header cell; the others are normal.
  void SetHeaderLook(int column, HeaderLook look);
  int HeaderLookColumn() const { return lookColumn_; }
  HeaderLook CurrentHeaderLook() const { return look_; }

 signals:
  void MouseDown(int column, int row);
  void MouseUp(int column, int row);
  void MouseMove(int column, int row, const QPoint& globalPos);
  void SelectCell(int column, int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class PanelHeaderView;
  bool HandleMouse(QWidget* source, QEvent* event);

  int lookColumn_ = -1;
  HeaderLook look_ = HeaderLook::kNormal;
};

}  // namespace quorix

/*
 * Turns a QTableWidget into a grid whose row 0 is the header and whose data rows start at 1, while
 * Qt's own rows start at 0. Texts live in the table items; the delegate and the header view read
 * them back through Fila and Cells and hand them to the cell painter. Mouse events from the header
 * and from the data area meet in HandleMouse, which finds the cell and emits one set of signals
 * for both. Each crossing between the two numberings adds or subtracts 1, so new code must keep to
 * the 1-based side in public methods.
 */
#include "panel/ui/panel_grid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace quorix {

namespace {

// Widths without the grid line; the constructor adds 1 to each. The sections total 775 pixels.
constexpr int kAnchos[TPanelGrid::kColumnas] = {258, 95, 89, 86, 86, 31, 45, 30, 23, 22};
const QColor kLineaGrilla(176, 196, 222);

class PanelCellDelegate : public QStyledItemDelegate {
 public:
  // The grid is the parent because setItemDelegate does not take ownership.
  explicit PanelCellDelegate(TPanelGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  // The selected and focused states are not drawn: every cell looks the same.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->save();
    // The whole row is passed, not just this cell's text, because the look of a cell is worked out
    // from the full FilaGrilla.
    DrawDataCell(*painter, option.rect, index.column(), grid_->Fila(index.row() + 1),
                 grid_->font());
    painter->restore();
  }

 private:
  TPanelGrid* grid_;
};

}  // namespace

// The header row: painted by the panel's header look, its mouse events reported as cells of
// row 0 instead of resizing, moving or sorting sections.
class PanelHeaderView : public QHeaderView {
 public:
  explicit PanelHeaderView(TPanelGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setMouseTracking(true);
  }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
    painter->save();
    // Filled with the line colour first; the cell is then painted one pixel smaller at the right
    // and bottom, and what remains forms the grid lines.
    painter->fillRect(rect, kLineaGrilla);
    const HeaderLook look = logical == grid_->lookColumn_ ? grid_->look_ : HeaderLook::kNormal;
    DrawHeaderCell(*painter, rect.adjusted(0, 0, -1, -1), grid_->Cells(logical, 0), grid_->font(),
                   look);
    painter->restore();
  }
  void mousePressEvent(QMouseEvent* e) override { grid_->HandleMouse(viewport(), e); }
  void mouseReleaseEvent(QMouseEvent* e) override { grid_->HandleMouse(viewport(), e); }
  void mouseMoveEvent(QMouseEvent* e) override { grid_->HandleMouse(viewport(), e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { grid_->HandleMouse(viewport(), e); }

 private:
  TPanelGrid* grid_;
};

TPanelGrid::TPanelGrid(QWidget* parent) : QTableWidget(0, kColumnas, parent) {
  setObjectName("SGVaria");
  // Must come before the other header settings: it replaces the table's default header, and
  // anything set on that one would be lost.
  setHorizontalHeader(new PanelHeaderView(this));
  verticalHeader()->hide();
  horizontalHeader()->setFixedHeight(kAltoFila + 1);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Lowered first, since a style's minimum section size could otherwise be larger than the row
  // height set next.
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(kAltoFila + 1);  // the row and its grid line
  for (int c = 0; c < kColumnas; ++c) {
    setColumnWidth(c, kAnchos[c] + 1);
    // SetCells writes to row 0 without testing for a null item, so each header item has to exist
    // from the start.
    setHorizontalHeaderItem(c, new QTableWidgetItem());
  }
  setItemDelegate(new PanelCellDelegate(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setWordWrap(false);
  setShowGrid(true);
  setGridStyle(Qt::SolidLine);
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  setAutoScroll(false);
  setStyleSheet(QStringLiteral("QTableWidget { gridline-color: %1; background: rgb(255,255,244);"
                               " border: 1px solid rgb(38,99,146); }")
                    .arg(kLineaGrilla.name()));
  viewport()->installEventFilter(this);
  // Qt reports row before column and counts from 0; SelectCell takes column first and rows from 1.
  // Negative values mean that there is no current cell and are dropped.
  connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
    if (row >= 0 && column >= 0) emit SelectCell(column, row + 1);
  });
}

// A column out of range, a row that does not exist or a cell without an item gives an empty
// string.
QString TPanelGrid::Cells(int column, int row) const {
  if (column < 0 || column >= kColumnas) return {};
  const QTableWidgetItem* it = row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
  return it ? it->text() : QString();
}

// A data row must already exist, because setItem does not add rows; SetFilas therefore sets the
// row count first. Existing items are reused.
void TPanelGrid::SetCells(int column, int row, const QString& text) {
  if (row == 0) {
    horizontalHeaderItem(column)->setText(text);
    horizontalHeader()->viewport()->update();
    return;
  }
  QTableWidgetItem* it = item(row - 1, column);
  if (!it) {
    setItem(row - 1, column, new QTableWidgetItem(text));
  } else {
    it->setText(text);
  }
}

FilaGrilla TPanelGrid::Fila(int row) const {
  FilaGrilla f;
  for (int c = 0; c < kColumnas; ++c) f[static_cast<size_t>(c)] = Cells(c, row).toStdString();
  return f;
}

void TPanelGrid::SetFilas(const std::vector<FilaGrilla>& filas) {
  // Stops repaints while the rows are half written. An empty list leaves just the header.
  setUpdatesEnabled(false);
  setRowCount(static_cast<int>(filas.size()));
  for (size_t r = 0; r < filas.size(); ++r) {
    for (int c = 0; c < kColumnas; ++c) {
      SetCells(c, static_cast<int>(r) + 1,
               QString::fromStdString(filas[r][static_cast<size_t>(c)]));
    }
  }
  setUpdatesEnabled(true);
  viewport()->update();
}

// Takes a position in the grid widget's own coordinates and gives a 1-based data row, or 0 for the
// header. After a false result the outputs may be partly set, for example row 0 to the right of
// the last column, so callers must not use them.
bool TPanelGrid::MouseToCell(const QPoint& pos, int& column, int& row) const {
  const QWidget* header = horizontalHeader();
  if (header->geometry().contains(pos)) {
    column = horizontalHeader()->logicalIndexAt(pos.x() - header->x());
    row = 0;
    return column >= 0;
  }
  if (!viewport()->geometry().contains(pos)) return false;
  const QPoint v = pos - viewport()->pos();
  column = columnAt(v.x());
  const int r = rowAt(v.y());
  if (column < 0 || r < 0) return false;
  row = r + 1;
  return true;
}

QRect TPanelGrid::CellRect(int column, int row) const {
  if (row == 0) {
    // The section position already allows for horizontal scrolling, so the result follows the
    // header as it moves. Taking 1 from the width drops the grid line: column 0 has a section of
    // 259 and a cell of 258.
    const int x = horizontalHeader()->sectionViewportPosition(column);
    return QRect(horizontalHeader()->pos() + QPoint(x, 0),
                 QSize(columnWidth(column) - 1, kAltoFila));
  }
  const QRect r = visualRect(model()->index(row - 1, column));
  return QRect(viewport()->pos() + r.topLeft(), QSize(columnWidth(column) - 1, kAltoFila));
}

void TPanelGrid::SetHeaderLook(int column, HeaderLook look) {
  // One column at a time has a special look, so setting another returns the previous one to normal
  // on the repaint.
  lookColumn_ = column;
  look_ = look;
  horizontalHeader()->viewport()->update();
}

bool TPanelGrid::eventFilter(QObject* watched, QEvent* event) {
  // The result is ignored on purpose of passing the event on: the table still handles the click,
  // which moves the current cell and so leads to SelectCell.
  if (watched == viewport()) HandleMouse(viewport(), event);
  return QTableWidget::eventFilter(watched, event);
}

bool TPanelGrid::HandleMouse(QWidget* source, QEvent* event) {
  const QEvent::Type t = event->type();
  if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove &&
      t != QEvent::MouseButtonDblClick) {
    return false;
  }
  const auto* me = static_cast<QMouseEvent*>(event);
  const QPoint pos = source->mapTo(this, me->position().toPoint());
  int column = -1, row = -1;
  // Outside the cells both become -1, and the signal is still emitted, so a receiver learns of a
  // release that misses the grid.
  if (!MouseToCell(pos, column, row)) column = row = -1;
  switch (t) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so it counts as MouseDown and each
    // release still has its press.
    case QEvent::MouseButtonDblClick: emit MouseDown(column, row); break;
    case QEvent::MouseButtonRelease: emit MouseUp(column, row); break;
    default: emit MouseMove(column, row, me->globalPosition().toPoint()); break;
  }
  return true;
}

}  // namespace quorix

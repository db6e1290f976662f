// The keys of the master form: upper case in the grid's tag-1 columns, no new row at the end of
// the grid without the insert right, Tab between the form's controls outside a grid, Enter posts.

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

#include "components/ui/q_quorix_dbgrid.h"
#include "data/dataset.h"
#include "data/field.h"
#include "data/s_client_dataset.h"
#include "framework/master/master_controller.h"
#include "framework/ui/frm_forma_maestro.h"
#include "widgets/ui/dataset_model.h"

namespace quorix {

bool TfrmFormaMaestro::GridKey(QObject* watched, QKeyEvent* key) {
  const int column = grid_->currentIndex().column();
  // DBGFrmKeyPress: letters a to z in a column whose field has tag 1 are typed in upper case.
  const QString text = key->text();
  if (text.size() == 1 && text[0] >= 'a' && text[0] <= 'z') {
    const TField* field = column >= 0 ? grid_->Model().ColumnField(column) : nullptr;
    if (field && field->Tag == 1) {
      QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers() | Qt::ShiftModifier,
                      text.toUpper(), key->isAutoRepeat(), static_cast<ushort>(key->count()));
      QCoreApplication::sendEvent(watched, &upper);
      return true;
    }
  }
  // DBGFrmKeyDown: without the insert right the last row starts no new one.
  if (!controller_ || watched != grid_) return false;
  const bool lastRow = grid_->currentIndex().row() == grid_->model()->rowCount() - 1;
  const bool lastColumn = column == grid_->model()->columnCount() - 1;
  if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier)
    return controller_->SwallowsNewRow(lastRow);
  if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier)
    return controller_->SwallowsNewRow(lastRow && lastColumn);
  return false;
}

bool TfrmFormaMaestro::FormKeyPress(QKeyEvent* key) {
  // Enter that no control took (an edit of the form view, the grid without an open editor)
  // posts the record in edit; the post takes the text of the edit first.
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && main_ && main_->Active() &&
      (main_->State() == DataSetState::Edit || main_->State() == DataSetState::Insert)) {
    Guarded([this] { main_->Post(); });
    return true;
  }
  if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (qobject_cast<QAbstractItemView*>(w)) return false;  // grids keep their own Tab
  focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
  return true;
}

}  // namespace quorix

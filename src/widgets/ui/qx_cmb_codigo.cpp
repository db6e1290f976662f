/*
 * Pairs combo box items with codes purely by position, so selecting by code and reading the
 * selected code are index lookups.
 */
#include "widgets/ui/qx_cmb_codigo.h"

namespace quorix {

TQxCmbCodigo::TQxCmbCodigo(QWidget* parent) : QComboBox(parent) { setEditable(false); }

void TQxCmbCodigo::AddItem(const QString& text, const QString& codigo) {
  // The code goes in first because adding the first item selects it, and a slot reacting to that
  // may ask for CodigoActual.
  codigos_.append(codigo);
  addItem(text);
}

QString TQxCmbCodigo::CodigoActual() const {
  const int i = currentIndex();
  return i >= 0 && i < codigos_.size() ? codigos_[i] : QString();
}

bool TQxCmbCodigo::SeleccionarCodigo(const QString& codigo) {
  const int i = static_cast<int>(codigos_.indexOf(codigo));
  // The code list can be longer than the item list after SetCodigos.
  if (i < 0 || i >= count()) return false;
  setCurrentIndex(i);
  return true;
}

}  // namespace quorix

#pragma once
// TQxCmbCodigo: a drop-down list that keeps, beside its displayed items, a parallel list of
// codes (Codigos), one per item and in the same order.

#include <QComboBox>
#include <QStringList>

namespace quorix {

class TQxCmbCodigo : public QComboBox {
  Q_OBJECT

 public:
  explicit TQxCmbCodigo(QWidget* parent = nullptr);

  // The codes, one per item. Assigning copies the list.
  const QStringList& Codigos() const { return codigos_; }
  void SetCodigos(const QStringList& codigos) { codigos_ = codigos; }
  // Appends an item with its code.
  void AddItem(const QString& text, const QString& codigo);
  // The code of the selected item, "" when nothing is selected or the lists differ in length.
  QString CodigoActual() const;
  // Selects the item whose code is `codigo`; false when there is none.
  bool SeleccionarCodigo(const QString& codigo);

 private:
  QStringList codigos_;
};

}  // namespace quorix

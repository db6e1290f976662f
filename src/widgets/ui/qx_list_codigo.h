#pragma once
// TQxListCodigo: a list box that keeps, beside its displayed items, a parallel list of codes
// (Codigos), one per item and in the same order. Several items may be selected at once.

#include <QListWidget>
#include <QStringList>
#include <vector>

namespace quorix {

class TQxListCodigo : public QListWidget {
  Q_OBJECT

 public:
  explicit TQxListCodigo(QWidget* parent = nullptr);

  // The codes, one per item.
  const QStringList& Codigos() const { return codigos_; }
  // Appends an item with its code.
  void AddItem(const QString& text, const QString& codigo);
  // Removes every item and code.
  void Clear();
  // The rows of the selected items, in list order.
  std::vector<int> SelectedRows() const;

 private:
  QStringList codigos_;
};

}  // namespace quorix

#pragma once
// TDlgDependInfo: the linked-libraries dialog, a table of the shared libraries the process has
// loaded with their versions and paths.

#include <QDialog>

class QTableWidget;

namespace quorix {

class TDlgDependInfo : public QDialog {
  Q_OBJECT
 public:
  explicit TDlgDependInfo(QWidget* owner);
  QTableWidget* Table() const { return table_; }

 private:
  QTableWidget* table_;
};

}  // namespace quorix

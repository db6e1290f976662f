#pragma once
// TQQBE: the query-by-example dialog. It draws what its controller holds (the field grid, the
// search box, the operators, the date picker, the sort list, the saved queries and the
// employee page) and forwards what the user does; the controller decides.

#include <QDialog>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QGroupBox;

namespace quorix {

class QbeDialogController;

class TQQBE : public QDialog {
  Q_OBJECT

 public:
  // The grid's column captions.
  static constexpr const char* kColumns[4] = {"DESCRIPCION", "EXPRESION QBE", "TIPO", "CAMPO"};

  explicit TQQBE(QbeDialogController& controller, QWidget* parent = nullptr);

  // The parts tests and the owner reach.
  QTableWidget* Grid() const { return grid_; }
  QLineEdit* SearchBox() const { return search_; }
  QComboBox* OperatorList() const { return operators_; }
  QMenu* GridMenu() const { return gridMenu_; }
  QCalendarWidget* DatePicker() const { return calendar_; }
  QListWidget* SortList() const { return sortList_; }
  QListWidget* QueryList() const { return queries_; }
  QTabWidget* Pages() const { return pages_; }
  QTableWidget* ContractGrid() const { return contractGrid_; }
  QTableWidget* PersonalGrid() const { return personalGrid_; }

  // Opens the date picker for the row (a date row), as a double click on its type cell does.
  void OpenDatePicker(int row);
  // "Aceptar" (and Enter): closes the dialog when the controller accepts.
  void Aceptar();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* BuildQueryPage();
  QWidget* BuildEmployeePage();
  void BuildGridMenu();
  void RefreshGrid();
  void RefreshRow(int row);
  void RefreshSort(int select = -1);
  void RefreshQueries();
  void RefreshEmployeePage();
  void CommitEditor();
  int CurrentRow() const;
  void AppendFromMenu(int op);

  QbeDialogController& c_;
  bool filling_ = false;
  int pickerRow_ = -1;
  QTabWidget* pages_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QLineEdit* search_ = nullptr;
  QComboBox* operators_ = nullptr;
  QMenu* gridMenu_ = nullptr;
  QWidget* pickerPopup_ = nullptr;
  QCalendarWidget* calendar_ = nullptr;
  QListWidget* sortList_ = nullptr;
  QRadioButton* asc_ = nullptr;
  QRadioButton* desc_ = nullptr;
  QListWidget* queries_ = nullptr;
  QGroupBox* statusGroup_ = nullptr;
  QCheckBox* status_[5] = {};
  QGroupBox* contractGroup_ = nullptr;
  QCheckBox* contractOn_ = nullptr;
  QTableWidget* contractGrid_ = nullptr;
  QGroupBox* personalGroup_ = nullptr;
  QCheckBox* personalOn_ = nullptr;
  QTableWidget* personalGrid_ = nullptr;
};

}  // namespace quorix

#pragma once
// TFrmNotas: the notes window. It lays out the pages ("Notas", "Texto", "Archivos") and the
// grid of the notes, shows the current note of its controller's datasets and forwards every
// button and edit to the controller, which decides.

#include <QDialog>
#include <memory>

#include "components/notes/notes_controller.h"
#include "data/data_source.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace quorix {

class NotesPriorityBox;

class TFrmNotas : public QDialog {
  Q_OBJECT
 public:
  // Services left empty get the desktop's: Qt message boxes and file dialog, the desktop's
  // document handler, the system clock.
  TFrmNotas(QWidget* owner, NotesServices services);
  ~TFrmNotas() override;

  NotesController& Controller() { return *controller_; }
  // Shows the caption, status bar and current note of the controller (after a procedure loaded it).
  void Start();

  // The widgets, for tests and for the procedures.
  QTabWidget* Pages() const { return pages_; }
  QStackedWidget* Views() const { return views_; }
  QTableWidget* Grid() const { return grid_; }
  QTableWidget* FileList() const { return files_; }
  QTableWidget* EmployeeList() const { return employees_; }
  QLineEdit* TopicEdit() const { return topic_; }
  QCheckBox* AlertCheck() const { return alert_; }
  QDateTimeEdit* AlertDateEdit() const { return alertDate_; }
  NotesPriorityBox* PriorityBox() const { return priority_; }
  QToolButton* NavigatorButton(int index) const { return nav_[index]; }  // first .. cancel
  QToolButton* GridSwitch() const { return gridSwitch_; }
  QLabel* StatusPanel(int index) const { return status_[index]; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildNotesPage(QWidget* page);
  void BuildFilesPage(QWidget* page);
  QWidget* BuildNavigator();
  void Run(const std::function<void()>& action);
  // Writes `value` into the note's field, putting the note in edit first.
  void SetField(const char* field, const Variant& value);
  void ShowNote();
  void ShowGrid();
  void ShowFiles();
  void ShowEmployees();
  void SwitchView();

  std::unique_ptr<IPrompt> ownPrompt_;
  std::unique_ptr<IShell> ownShell_;
  std::unique_ptr<IFileDialog> ownFileDialog_;
  std::unique_ptr<IClock> ownClock_;
  std::unique_ptr<NotesController> controller_;
  SDataSource notesSource_, filesSource_, employeesSource_;
  bool showing_ = false;

  QTabWidget* pages_ = nullptr;
  QStackedWidget* views_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QRadioButton* generic_ = nullptr;
  QRadioButton* personal_ = nullptr;
  QLineEdit* topic_ = nullptr;
  QLineEdit* lines_[5] = {};
  QComboBox* alternate_ = nullptr;
  QCheckBox* alert_ = nullptr;
  QCheckBox* done_ = nullptr;
  QDateTimeEdit* alertDate_ = nullptr;
  QCheckBox* mail_ = nullptr;
  QCheckBox* show_ = nullptr;
  NotesPriorityBox* priority_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QTableWidget* files_ = nullptr;
  QToolButton* fileButtons_[5] = {};  // insert, delete, edit, post, cancel
  QTableWidget* employees_ = nullptr;
  QToolButton* nav_[9] = {};
  QToolButton* gridSwitch_ = nullptr;
  QLabel* status_[3] = {};
};

}  // namespace quorix

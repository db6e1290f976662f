/*
 * Builds a two-page dialog as a view over its controller, which holds the conditions, sort list,
 * saved queries and filters. A user action typically calls the controller and then the Refresh
 * methods, which redraw the widgets from its state. The filling_ flag marks redraws of editable
 * widgets, so the change signals they raise are not taken for user input. An open cell editor
 * holds text the controller has not seen, which CommitEditor hands over before steps that would
 * overwrite or judge it.
 */
#include "components/qbe/ui/tqqbe.h"

#include <QActionGroup>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "components/qbe/employee_filters.h"
#include "components/qbe/qbe_date_format.h"
#include "components/qbe/qbe_dialog_controller.h"
#include "components/qbe/qbe_operators.h"

namespace quorix {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

QTableWidgetItem* ReadOnlyItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// A grid of captions and values for the employee filters.
template <size_t N>
QTableWidget* FilterGrid(const std::array<QbeFilterRow, N>& rows, QWidget* parent) {
  auto* grid = new QTableWidget(static_cast<int>(N), 2, parent);
  grid->setHorizontalHeaderLabels({"Filtro", "Valor"});
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setStretchLastSection(true);
  for (size_t i = 0; i < N; ++i) {
    grid->setItem(static_cast<int>(i), 0, ReadOnlyItem(QString::fromUtf8(rows[i].label)));
    // The value cells get empty items at once, because RefreshEmployeePage calls setText on
    // item(i, 1) without testing for null.
    grid->setItem(static_cast<int>(i), 1, new QTableWidgetItem());
  }
  grid->resizeColumnToContents(0);
  return grid;
}

// The condition cells' editor: Enter in it hands the text over and accepts the dialog, as Enter
// anywhere else in the dialog does.
class ConditionDelegate : public QStyledItemDelegate {
 public:
  explicit ConditionDelegate(TQQBE* dialog) : QStyledItemDelegate(dialog), dialog_(dialog) {}

  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The order matters: commitData needs the editor still open, and it carries the text to
        // the controller by way of itemChanged.
        emit commitData(editor);
        emit closeEditor(editor);
        // Queued, so the dialog closes only after this key event has been handled and the editor
        // is no longer in use.
        QMetaObject::invokeMethod(dialog_, &TQQBE::Aceptar, Qt::QueuedConnection);
        // Consuming the key keeps the base delegate from starting its own commit and close for the
        // same Enter.
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  TQQBE* dialog_;
};

}  // namespace

// Both pages must be built before any Refresh call, since those use the widget pointers without
// null checks. The tab order matters too: RefreshEmployeePage shows or hides tab 1, so Empleados
// has to be added second.
TQQBE::TQQBE(QbeDialogController& controller, QWidget* parent) : QDialog(parent), c_(controller) {
  setWindowTitle(QbeDialogController::kCaption);
  setObjectName("TQQBE");
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->addTab(BuildQueryPage(), "Consulta");
  pages_->addTab(BuildEmployeePage(), "Empleados");
  layout->addWidget(pages_);

  auto* buttons = new QHBoxLayout;
  auto* limpiar = new QPushButton("Limpiar", this);
  auto* aceptar = new QPushButton("Aceptar", this);
  auto* cancelar = new QPushButton("Cancelar", this);
  aceptar->setDefault(true);
  buttons->addWidget(limpiar);
  buttons->addStretch();
  buttons->addWidget(aceptar);
  buttons->addWidget(cancelar);
  layout->addLayout(buttons);
  connect(limpiar, &QPushButton::clicked, this, [this] {
    // Closes the editor first; otherwise its text could be committed after the clear and bring a
    // condition back.
    CommitEditor();
    c_.Limpiar();
    RefreshGrid();
    RefreshEmployeePage();
  });
  connect(aceptar, &QPushButton::clicked, this, &TQQBE::Aceptar);
  connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

  RefreshGrid();
  RefreshSort();
  RefreshQueries();
  RefreshEmployeePage();
  resize(980, 560);
}

QWidget* TQQBE::BuildQueryPage() {
  auto* page = new QWidget(this);
  auto* row = new QHBoxLayout(page);

  auto* left = new QVBoxLayout;
  auto* tools = new QHBoxLayout;
  search_ = new QLineEdit(page);
  search_->setPlaceholderText("Buscar");
  search_->setMinimumWidth(200);
  operators_ = new QComboBox(page);
  // Added in QbeOperators() order, so the index that activated reports is the operator number
  // passed to the controller.
  for (const QbeOperator& op : QbeOperators()) operators_->addItem(Q(QbeOperatorCaption(op)));
  operators_->setPlaceholderText("Operadores");
  operators_->setCurrentIndex(-1);
  tools->addWidget(search_, 1);
  tools->addWidget(operators_, 1);
  left->addLayout(tools);

  grid_ = new QTableWidget(0, 4, page);
  // The handlers use these positions as literals: 0 description, 1 condition, 2 type, 3 field
  // name.
  QStringList captions;
  for (const char* c : kColumns) captions << c;
  grid_->setHorizontalHeaderLabels(captions);
  grid_->verticalHeader()->hide();
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked);
  grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  grid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  grid_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
  grid_->setWordWrap(false);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The grid does not take ownership of a delegate; the dialog is its parent and deletes it.
  grid_->setItemDelegateForColumn(1, new ConditionDelegate(this));
  left->addWidget(grid_);
  row->addLayout(left, 1);
  BuildGridMenu();

  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Only a user's edit of the condition goes on; RefreshRow also raises itemChanged when it
    // places its items.
    if (filling_ || item->column() != 1) return;
    c_.SetCondition(item->row(), S(item->text()));
    // RefreshRow replaces the cell's item and so deletes this one; item must not be used
    // afterwards.
    RefreshRow(item->row());
  });
  // A double click on the condition cell opens its editor, as in any grid; the field's column
  // is appended by a double click on its name (CAMPO).
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int r, int column) {
    if (column == 3) {
      CommitEditor();
      c_.AppendColumn(r);
      RefreshRow(r);
    } else if (column == 2 && c_.OpensDatePicker(r)) {
      OpenDatePicker(r);
    }
  });
  grid_->installEventFilter(this);
  connect(grid_, &QTableWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { gridMenu_->popup(grid_->viewport()->mapToGlobal(at)); });
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Runs at each change of the text. A negative result leaves the current cell alone; a hit
    // makes the row current, so the operator list then acts on it.
    const int found = c_.Search(S(text));
    if (found >= 0) grid_->setCurrentCell(found, 1);
  });
  connect(operators_, &QComboBox::activated, this, [this](int op) {
    const int r = CurrentRow();
    if (r < 0) return;
    // Commits first, so that text still in the editor cannot land on top of the replaced
    // expression.
    CommitEditor();
    c_.ReplaceWithOperator(r, op);
    RefreshRow(r);
  });

  pickerPopup_ = new QWidget(this, Qt::Popup);
  auto* pickerLayout = new QVBoxLayout(pickerPopup_);
  pickerLayout->setContentsMargins(0, 0, 0, 0);
  calendar_ = new QCalendarWidget(pickerPopup_);
  pickerLayout->addWidget(calendar_);
  connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate date) {
    if (pickerRow_ < 0) return;
    c_.PickDate(pickerRow_, EncodeDate(date.year(), date.month(), date.day()));
    RefreshRow(pickerRow_);
    pickerPopup_->hide();
  });

  // The sort list and the saved queries.
  auto* right = new QVBoxLayout;
  auto* sortBox = new QGroupBox("Ordenar", page);
  auto* sortLayout = new QVBoxLayout(sortBox);
  sortList_ = new QListWidget(sortBox);
  sortLayout->addWidget(sortList_);
  auto* direction = new QHBoxLayout;
  asc_ = new QRadioButton("Asc", sortBox);
  desc_ = new QRadioButton("Desc", sortBox);
  asc_->setChecked(true);
  direction->addWidget(asc_);
  direction->addWidget(desc_);
  sortLayout->addLayout(direction);
  auto* sortButtons = new QGridLayout;
  auto* ordenar = new QPushButton("Ordenar", sortBox);
  auto* up = new QPushButton("▲", sortBox);
  auto* down = new QPushButton("▼", sortBox);
  auto* remove = new QPushButton("Eliminar Elemento", sortBox);
  up->setObjectName("SortUp");
  down->setObjectName("SortDown");
  sortButtons->addWidget(ordenar, 0, 0);
  sortButtons->addWidget(up, 0, 1);
  sortButtons->addWidget(down, 0, 2);
  sortButtons->addWidget(remove, 1, 0, 1, 3);
  sortLayout->addLayout(sortButtons);
  right->addWidget(sortBox);
  connect(ordenar, &QPushButton::clicked, this, [this] {
    const int r = CurrentRow();
    if (r >= 0 && c_.Ordenar(r, desc_->isChecked()))
      RefreshSort(static_cast<int>(c_.SortList().size()) - 1);
  });
  // Asc and Desc exclude each other under one parent, so the signal of Desc covers both choices.
  // With no entry selected they only set the direction that the next Ordenar uses.
  connect(desc_, &QRadioButton::toggled, this, [this](bool descending) {
    const int at = sortList_->currentRow();
    if (at < 0) return;
    c_.SetSortDirection(at, descending);
    RefreshSort(at);
  });
  connect(up, &QPushButton::clicked, this,
          [this] { RefreshSort(c_.MoveSort(sortList_->currentRow(), -1)); });
  connect(down, &QPushButton::clicked, this,
          [this] { RefreshSort(c_.MoveSort(sortList_->currentRow(), 1)); });
  connect(remove, &QPushButton::clicked, this, [this] {
    c_.RemoveSort(sortList_->currentRow());
    RefreshSort();
  });

  auto* history = new QGroupBox("Historial Consultas", page);
  auto* historyLayout = new QVBoxLayout(history);
  queries_ = new QListWidget(history);
  queries_->setContextMenuPolicy(Qt::CustomContextMenu);
  historyLayout->addWidget(queries_);
  auto* queryButtons = new QGridLayout;
  auto* nueva = new QPushButton("Nueva Consulta", history);
  auto* anterior = new QPushButton("Anterior Consulta", history);
  auto* siguiente = new QPushButton("Siguiente Consulta", history);
  auto* renombrar = new QPushButton("Renombrar", history);
  auto* borrar = new QPushButton("Borrar Consulta", history);
  queryButtons->addWidget(nueva, 0, 0);
  queryButtons->addWidget(renombrar, 0, 1);
  queryButtons->addWidget(anterior, 1, 0);
  queryButtons->addWidget(siguiente, 1, 1);
  queryButtons->addWidget(borrar, 2, 0, 1, 2);
  historyLayout->addLayout(queryButtons);
  history->setEnabled(c_.HasSavedQueries());
  right->addWidget(history);
  auto* rightPanel = new QWidget(page);
  rightPanel->setLayout(right);
  rightPanel->setMaximumWidth(340);
  row->addWidget(rightPanel);

  // Shared by the ways of loading a query; the handlers copy it because this local ends with the
  // build.
  auto loaded = [this] {
    RefreshGrid();
    RefreshSort();
    RefreshQueries();
  };
  connect(nueva, &QPushButton::clicked, this, [this] {
    CommitEditor();
    c_.NuevaConsulta();
    RefreshQueries();
  });
  connect(anterior, &QPushButton::clicked, this, [this, loaded] {
    c_.AnteriorConsulta();
    loaded();
  });
  connect(siguiente, &QPushButton::clicked, this, [this, loaded] {
    c_.SiguienteConsulta();
    loaded();
  });
  // The row is read before loaded() runs, since RefreshQueries clears the list and deletes item.
  // The setCurrentRow in there raises no itemClicked, so the query is not loaded again.
  connect(queries_, &QListWidget::itemClicked, this, [this, loaded](QListWidgetItem* item) {
    c_.SelectQuery(queries_->row(item));
    loaded();
  });
  connect(renombrar, &QPushButton::clicked, this, [this] {
    if (QListWidgetItem* item = queries_->currentItem()) queries_->editItem(item);
  });
  connect(queries_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // RefreshQueries sets flags on items already in the list, which raises this signal too.
    if (filling_) return;
    c_.Renombrar(queries_->row(item), S(item->text()));
    RefreshQueries();
  });
  // Used by the button and the context menu; both act on the current row, not on the clicked
  // point.
  auto erase = [this] {
    if (queries_->currentRow() >= 0) c_.BorrarConsulta(queries_->currentRow());
    RefreshQueries();
  };
  connect(borrar, &QPushButton::clicked, this, erase);
  connect(queries_, &QListWidget::customContextMenuRequested, this,
          [this, erase](const QPoint& at) {
            QMenu menu;
            menu.addAction("Borrar", erase);
            menu.exec(queries_->viewport()->mapToGlobal(at));
          });
  return page;
}

void TQQBE::BuildGridMenu() {
  gridMenu_ = new QMenu(this);
  for (size_t i = 0; i < QbeOperators().size(); ++i) {
    const int op = static_cast<int>(i);
    gridMenu_->addAction(Q(QbeOperatorCaption(QbeOperators()[i])), this,
                         [this, op] { AppendFromMenu(op); });
  }
  QMenu* formats = gridMenu_->addMenu("Formato Fecha");
  auto* group = new QActionGroup(formats);
  for (const std::string& f : QbeDateFormats()) {
    QAction* a = formats->addAction(Q(f));
    a->setCheckable(true);
    a->setChecked(f == c_.DateFormat());
    group->addAction(a);
    // The string f is captured as a copy. The editor is committed while the old format still
    // holds, and the whole grid is redrawn because the format is not tied to one row.
    connect(a, &QAction::triggered, this, [this, f] {
      CommitEditor();
      c_.SetDateFormat(f);
      RefreshGrid();
    });
  }
}

QWidget* TQQBE::BuildEmployeePage() {
  auto* page = new QWidget(this);
  auto* layout = new QHBoxLayout(page);
  statusGroup_ = new QGroupBox("Estado", page);
  auto* statusLayout = new QVBoxLayout(statusGroup_);
  // StatusBoxes() has to hold exactly five entries: a sixth would be written past status_, and
  // with four RefreshEmployeePage would use a null pointer.
  for (size_t i = 0; i < StatusBoxes().size(); ++i) {
    status_[i] = new QCheckBox(QString::fromUtf8(StatusBoxes()[i].caption), statusGroup_);
    statusLayout->addWidget(status_[i]);
    connect(status_[i], &QCheckBox::toggled, this, [this, i](bool on) {
      if (!filling_) c_.SetStatus(static_cast<int>(i), on);
    });
  }
  statusLayout->addStretch();
  layout->addWidget(statusGroup_);

  // Fills one filter box; box and on are references, so the members themselves are set. The slots
  // inside copy this and contract, because they run after this method has returned.
  auto group = [&](const char* title, QGroupBox*& box, QCheckBox*& on, QTableWidget* grid,
                   bool contract) {
    box = new QGroupBox(title, page);
    auto* l = new QVBoxLayout(box);
    on = new QCheckBox("Realizar Filtros", box);
    l->addWidget(on);
    l->addWidget(grid);
    grid->setParent(box);
    layout->addWidget(box);
    connect(on, &QCheckBox::toggled, this, [this, contract](bool checked) {
      if (filling_) return;
      (contract ? c_.Filters().contractOn : c_.Filters().personalOn) = checked;
    });
    connect(grid, &QTableWidget::itemChanged, this, [this, contract](QTableWidgetItem* item) {
      if (filling_ || item->column() != 1) return;
      // The caption rows and the filter values must be equal in number: at() throws for a row
      // without a value, and RefreshEmployeePage expects a cell for each value.
      const auto at = static_cast<size_t>(item->row());
      if (contract) {
        c_.Filters().contract.at(at) = S(item->text());
      } else {
        c_.Filters().personal.at(at) = S(item->text());
      }
    });
  };
  // Built before group connects itemChanged, so filling in the captions does not reach the
  // filters.
  contractGrid_ = FilterGrid(ContractFilterRows(), page);
  personalGrid_ = FilterGrid(PersonalFilterRows(), page);
  group("Contrato", contractGroup_, contractOn_, contractGrid_, true);
  group("Datos Personales", personalGroup_, personalOn_, personalGrid_, false);
  return page;
}

int TQQBE::CurrentRow() const { return grid_->currentRow(); }

void TQQBE::CommitEditor() {
  // An open cell editor hands its text to the grid (and so to the controller) and closes.
  if (QWidget* editor = grid_->indexWidget(grid_->currentIndex())) {
    // Sent through the grid's default delegate although column 1 has its own: the grid finds the
    // cell from the editor itself.
    emit grid_->itemDelegate()->commitData(editor);
    emit grid_->itemDelegate()->closeEditor(editor);
  }
}

void TQQBE::AppendFromMenu(int op) {
  const int r = CurrentRow();
  if (r < 0) return;
  // With an editor open the operator joins its text and reaches the controller when the editor
  // commits; a change made in the controller now would be overwritten by that commit. Otherwise
  // the stored condition changes at once.
  if (auto* editor = qobject_cast<QLineEdit*>(grid_->indexWidget(grid_->currentIndex()))) {
    editor->setText(Q(QbeDialogController::AppendOperator(S(editor->text()), op)));
    return;
  }
  c_.AppendOperator(r, op);
  RefreshRow(r);
}

// Remembers the row for the calendar's slot and opens just under the condition cell. The row must
// exist, because its item gives the position.
void TQQBE::OpenDatePicker(int row) {
  pickerRow_ = row;
  const QRect cell = grid_->visualItemRect(grid_->item(row, 1));
  pickerPopup_->move(grid_->viewport()->mapToGlobal(cell.bottomLeft()));
  pickerPopup_->show();
}

// Replaces all four items of the row. Without filling_ the itemChanged raised by setItem would
// write the shown text, even a placeholder, back as the condition and recurse. It ends with
// filling_ false, so it must not be called within another redraw that still needs the flag.
void TQQBE::RefreshRow(int row) {
  filling_ = true;
  const TArCampos& f = c_.Row(row);
  auto* condition = new QTableWidgetItem(Q(c_.CellText(row)));
  if (c_.ShowsPlaceholder(row))
    condition->setForeground(palette().color(QPalette::PlaceholderText));
  grid_->setItem(row, 0, ReadOnlyItem(Q(f.lStDescCampo)));
  grid_->setItem(row, 1, condition);
  grid_->setItem(row, 2, ReadOnlyItem(Q(f.lStTipoCampo)));
  grid_->setItem(row, 3, ReadOnlyItem(Q(f.lStNombCampo)));
  filling_ = false;
}

void TQQBE::RefreshGrid() {
  const int current = grid_->currentRow();
  grid_->setRowCount(c_.RowCount());
  for (int r = 0; r < c_.RowCount(); ++r) RefreshRow(r);
  // The current cell returns to the condition column if its row still exists: row 3 comes back
  // with four rows, not with three.
  if (current >= 0 && current < c_.RowCount()) grid_->setCurrentCell(current, 1);
}

// Clearing the list loses the selection, so the caller names the row to select; the default -1, or
// a row past the end, selects none.
void TQQBE::RefreshSort(int select) {
  sortList_->clear();
  for (int i = 0; i < static_cast<int>(c_.SortList().size()); ++i)
    sortList_->addItem(Q(c_.SortCaption(i)));
  if (select >= 0 && select < sortList_->count()) sortList_->setCurrentRow(select);
}

void TQQBE::RefreshQueries() {
  filling_ = true;
  queries_->clear();
  for (const std::string& name : c_.QueryNames()) {
    auto* item = new QListWidgetItem(Q(name), queries_);
    // Needed for Renombrar: editItem opens no editor on an item without this flag.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  if (c_.SelectedQuery() >= 0) queries_->setCurrentRow(c_.SelectedQuery());
  filling_ = false;
}

void TQQBE::RefreshEmployeePage() {
  filling_ = true;
  pages_->setTabVisible(1, c_.EmployeePageVisible());
  statusGroup_->setVisible(c_.StatusBoxesVisible());
  contractGroup_->setVisible(c_.ContractGridVisible());
  personalGroup_->setVisible(c_.PersonalGridVisible());
  for (int i = 0; i < 5; ++i) status_[i]->setChecked(c_.Status(i));
  contractOn_->setChecked(c_.Filters().contractOn);
  personalOn_->setChecked(c_.Filters().personalOn);
  for (size_t i = 0; i < c_.Filters().contract.size(); ++i)
    contractGrid_->item(static_cast<int>(i), 1)->setText(Q(c_.Filters().contract[i]));
  for (size_t i = 0; i < c_.Filters().personal.size(); ++i)
    personalGrid_->item(static_cast<int>(i), 1)->setText(Q(c_.Filters().personal[i]));
  filling_ = false;
}

// CommitEditor comes first, so the controller judges what is on screen. If it refuses, the dialog
// stays open; accept makes exec return Accepted.
void TQQBE::Aceptar() {
  CommitEditor();
  if (c_.Aceptar()) accept();
}

bool TQQBE::eventFilter(QObject* watched, QEvent* event) {
  // Delete on a condition cell (its editor closed) clears the condition.
  if (watched == grid_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && grid_->currentColumn() == 1 &&
      CurrentRow() >= 0) {
    c_.SetCondition(CurrentRow(), "");
    RefreshRow(CurrentRow());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Gets an Enter that the focused widget did not consume. QDialog would click whichever button is
// the default at that moment; calling Aceptar does not depend on that. Escape still rejects
// through QDialog.
void TQQBE::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Aceptar();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quorix

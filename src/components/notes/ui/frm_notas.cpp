/*
 * Shows the notes in a dialog: a navigator, pages for the note, its text and its files, a grid
 * view and a status bar. User actions pass through Run or SetField to the controller and its
 * datasets, and the datasets' events come back through three data sources that repaint the widgets
 * from the current record. The flag showing_ separates the two directions, so that filling a
 * widget is not taken for typing. The controller has to open its notes before Start is called,
 * because Start reads the caption, the panels and the buttons from it.
 */
#include "components/notes/ui/frm_notas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "components/notes/ui/notes_priority_box.h"
#include "components/notes/ui/notes_tab_bar.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/posix_shell.h"
#include "platform/prompt.h"
#include "widgets/ui/qt_file_dialog.h"
#include "widgets/ui/qt_prompt.h"

namespace quorix {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Day zero of TDateTime values; both conversions below count whole days from here.
const QDate kEpoch(1899, 12, 30);

// Splits the value into whole days and a fraction of a day: 46380.5 gives day 46380, which is 24
// December 2026, and 43200000 ms, which is noon. Rounding keeps a fraction that is not exact in
// binary from ending one millisecond short.
QDateTime ToQt(TDateTime t) {
  const double days = t.Value();
  const qint64 whole = static_cast<qint64>(std::floor(days));
  const qint64 ms =
      static_cast<qint64>(std::llround((days - static_cast<double>(whole)) * 86400000.0));
  return QDateTime(kEpoch.addDays(whole), QTime(0, 0).addMSecs(static_cast<int>(ms)));
}

// The inverse of ToQt; 18:00 adds 64800000 / 86400000.0 = 0.75 to the day number.
TDateTime FromQt(const QDateTime& d) {
  return TDateTime(static_cast<double>(kEpoch.daysTo(d.date())) +
                   d.time().msecsSinceStartOfDay() / 86400000.0);
}

// The grid view's columns: topic, alert, alert date, done, priority, e-mail, note date, lines.
struct GridColumn {
  const char* field;
  const char* title;
};
// The constructor takes the titles and ShowGrid takes the fields from this one table, so a column
// added here appears in both in the same position.
constexpr GridColumn kGridColumns[] = {
    {"TEM_NOTA", "Tema"},       {"ALE_NOTA", "Alerta"},      {"FEC_ALER", "Fecha Alerta"},
    {"CUM_ALER", "Cumplida"},   {"PRI_ALER", "Prioridad"},   {"COR_ALER", "Correo"},
    {"FEC_NOTA", "Fecha Nota"}, {"DES_NOT1", "Nota Uno"},    {"DES_NOT2", "Nota Dos"},
    {"DES_NOT3", "Nota Tres"},  {"DES_NOT4", "Nota Cuatro"}, {"DES_NOT5", "Nota Cinco"},
};

// The position in these two arrays is the button's index in nav_. The connections in
// BuildNavigator, the list in Start and the enabling in ShowNote use the same order, so moving a
// button means changing all of them.
const char* kNavigatorHints[] = {"Primer Registro", "Anterior", "Siguiente",
                                 "Último Registro", "Insertar", "Borrar",
                                 "Editar",          "Aplicar",  "Cancelar"};
const char* kNavigatorTexts[] = {"|<", "<", ">", ">|", "+", "-", "▲", "✓", "✗"};

QToolButton* Button(const QString& text, const QString& hint, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setToolTip(hint);
  b->setAutoRaise(true);
  b->setFixedSize(28, 28);
  return b;
}

// Setting the row count to zero first drops the old items, so a closed dataset leaves an empty
// table. Rows are read by index through a const dataset, not by walking it, and the table takes
// ownership of each item. The fields must come in the order of the table's columns.
void FillTable(QTableWidget* table, const TDataSet& d, const std::vector<std::string>& fields) {
  table->setRowCount(0);
  if (!d.Active()) return;
  table->setRowCount(d.RowCount());
  for (int row = 0; row < d.RowCount(); ++row)
    for (size_t c = 0; c < fields.size(); ++c)
      table->setItem(row, static_cast<int>(c),
                     new QTableWidgetItem(Q(d.RowText(row, d.FieldByName(fields[c])))));
  if (d.ActiveRow() >= 0) table->selectRow(d.ActiveRow());
}

}  // namespace

TFrmNotas::TFrmNotas(QWidget* owner, NotesServices services) : QDialog(owner) {
  // What the caller leaves out is the desktop's own.
  if (!services.prompt) services.prompt = (ownPrompt_ = std::make_unique<QtPrompt>()).get();
  if (!services.shell) services.shell = (ownShell_ = std::make_unique<PosixShell>()).get();
  if (!services.fileDialog)
    services.fileDialog = (ownFileDialog_ = std::make_unique<QtFileDialog>()).get();
  if (!services.clock) services.clock = (ownClock_ = std::make_unique<SystemClock>()).get();
  // Must come after the gaps are filled, since the services are moved into the controller, and
  // before BuildNavigator, which already uses it.
  controller_ = std::make_unique<NotesController>(std::move(services));
  resize(640, 520);

  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(4, 4, 4, 0);
  top->addWidget(BuildNavigator());

  views_ = new QStackedWidget(this);
  pages_ = new NotesPages(views_);
  auto* notesPage = new QWidget(pages_);
  auto* textPage = new QWidget(pages_);
  auto* filesPage = new QWidget(pages_);
  BuildNotesPage(notesPage);
  text_ = new QPlainTextEdit(textPage);
  (new QVBoxLayout(textPage))->addWidget(text_);
  // This signal also fires when ShowNote sets the text, unlike the textEdited signal of the line
  // edits; SetField ignores it then because showing_ is set. An emptied text is stored as null.
  connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = text_->toPlainText();
    SetField("LIT_NOTA", t.isEmpty() ? Variant::Null() : Variant(t.toStdString()));
  });
  BuildFilesPage(filesPage);
  pages_->addTab(notesPage, "Notas");
  pages_->addTab(textPage, "Texto");
  pages_->addTab(filesPage, "Archivos");
  grid_ = new QTableWidget(0, static_cast<int>(std::size(kGridColumns)), views_);
  QStringList titles;
  for (const GridColumn& c : kGridColumns) titles << c.title;
  grid_->setHorizontalHeaderLabels(titles);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  views_->addWidget(pages_);
  views_->addWidget(grid_);
  top->addWidget(views_, 1);

  auto* bar = new QStatusBar(this);
  for (int i = 0; i < 3; ++i) {
    status_[i] = new QLabel(bar);
    // The stretch factor gives the spare width to the middle panel.
    bar->addWidget(status_[i], i == 1 ? 1 : 0);
  }
  top->addWidget(bar);

  NotesController& c = *controller_;
  // Connected last because these events call the Show methods, which touch nearly every widget
  // created above.
  notesSource_.SetDataSet(&c.QryNotas());
  notesSource_.OnDataChange = [this](SDataSource&, TField*) { ShowNote(); };
  notesSource_.OnStateChange = [this](SDataSource&) { ShowNote(); };
  filesSource_.SetDataSet(&c.QryArchivos());
  filesSource_.OnDataChange = [this](SDataSource&, TField*) { ShowFiles(); };
  filesSource_.OnStateChange = [this](SDataSource&) { ShowFiles(); };
  employeesSource_.SetDataSet(&c.QryEmpleados());
  employeesSource_.OnDataChange = [this](SDataSource&, TField*) { ShowEmployees(); };
  employeesSource_.OnStateChange = [this](SDataSource&) { ShowEmployees(); };

  // Table rows count from 0 and record numbers from 1, so a click on the first row asks for record
  // 1.
  connect(grid_, &QTableWidget::cellClicked, this,
          [this](int row, int) { Run([&] { controller_->QryNotas().SetRecNo(row + 1); }); });
}

// Detaches while the widgets still exist, so that a dataset closing during destruction does not
// call a Show method on a window that is half gone.
TFrmNotas::~TFrmNotas() {
  notesSource_.SetDataSet(nullptr);
  filesSource_.SetDataSet(nullptr);
  employeesSource_.SetDataSet(nullptr);
}

// The slots keep references to the controller and its notes dataset, so QryNotas has to return the
// same object for as long as the window lives. Moving goes straight to the dataset, while
// inserting, deleting, editing, saving and cancelling go through the controller, which adds its
// questions and checks.
QWidget* TFrmNotas::BuildNavigator() {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (int i = 0; i < 9; ++i) {
    nav_[i] = Button(kNavigatorTexts[i], kNavigatorHints[i], bar);
    row->addWidget(nav_[i]);
  }
  NotesController& c = *controller_;
  SClientDataSet& n = c.QryNotas();
  connect(nav_[0], &QToolButton::clicked, this, [this, &n] { Run([&] { n.First(); }); });
  connect(nav_[1], &QToolButton::clicked, this, [this, &n] { Run([&] { n.Prior(); }); });
  connect(nav_[2], &QToolButton::clicked, this, [this, &n] { Run([&] { n.Next(); }); });
  connect(nav_[3], &QToolButton::clicked, this, [this, &n] { Run([&] { n.Last(); }); });
  connect(nav_[4], &QToolButton::clicked, this, [this, &c] { Run([&] { c.Nuevo(); }); });
  connect(nav_[5], &QToolButton::clicked, this, [this, &c] { Run([&] { c.Eliminar(); }); });
  connect(nav_[6], &QToolButton::clicked, this, [this, &c] { Run([&] { c.Editar(); }); });
  connect(nav_[7], &QToolButton::clicked, this, [this, &c] { Run([&] { c.Guardar(); }); });
  connect(nav_[8], &QToolButton::clicked, this, [this, &c] { Run([&] { c.Cancelar(); }); });
  row->addSpacing(12);
  gridSwitch_ = Button("▦", "Forma / Tabla", bar);
  connect(gridSwitch_, &QToolButton::clicked, this, [this] { SwitchView(); });
  row->addWidget(gridSwitch_);
  auto* print = Button("Imprimir", "Imprimir", bar);
  print->setFixedWidth(64);
  // The print library is given the native window number as an integer.
  connect(print, &QToolButton::clicked, this,
          [this, &c] { Run([&] { c.Imprimir(static_cast<uintptr_t>(winId())); }); });
  row->addWidget(print);
  row->addStretch(1);
  return bar;
}

// The edits here write on textEdited, clicked or activated, which Qt sends for user actions and
// not when ShowNote fills the widgets. The date editor has no such signal and needs the guard
// shown at its connection.
void TFrmNotas::BuildNotesPage(QWidget* page) {
  auto* grid = new QGridLayout(page);
  auto* type = new QGroupBox("Tipo", page);
  generic_ = new QRadioButton("Genérica", type);
  personal_ = new QRadioButton("Usuario", type);
  auto* typeRow = new QHBoxLayout(type);
  typeRow->addWidget(generic_);
  typeRow->addWidget(personal_);
  grid->addWidget(type, 0, 0, 1, 2);
  connect(generic_, &QRadioButton::clicked, this, [this] { SetField("TIP_ALER", Variant("G")); });
  connect(personal_, &QRadioButton::clicked, this, [this] { SetField("TIP_ALER", Variant("U")); });

  grid->addWidget(new QLabel("Tema", page), 1, 0);
  topic_ = new QLineEdit(page);
  topic_->setMaxLength(50);
  grid->addWidget(topic_, 1, 1);
  // An emptied topic is stored as an empty string, where the note lines below store null; Guardar
  // refuses a blank topic.
  connect(topic_, &QLineEdit::textEdited, this,
          [this](const QString& t) { SetField("TEM_NOTA", Variant(t.toStdString())); });
  const char* names[] = {"Nota Uno", "Nota Dos", "Nota Tres", "Nota Cuatro", "Nota Cinco"};
  for (int i = 0; i < 5; ++i) {
    grid->addWidget(new QLabel(names[i], page), 2 + i, 0);
    lines_[i] = new QLineEdit(page);
    lines_[i]->setMaxLength(50);
    grid->addWidget(lines_[i], 2 + i, 1);
    connect(lines_[i], &QLineEdit::textEdited, this, [this, i](const QString& t) {
      const std::string field = "DES_NOT" + std::to_string(i + 1);
      SetField(field.c_str(), t.isEmpty() ? Variant::Null() : Variant(t.toStdString()));
    });
  }
  grid->addWidget(new QLabel("Usuario Alterno", page), 7, 0);
  alternate_ = new QComboBox(page);
  grid->addWidget(alternate_, 7, 1);
  // Stores the user's code kept as item data, not the caption with the name.
  connect(alternate_, &QComboBox::activated, this, [this](int i) {
    SetField("USU_ALTE", Variant(alternate_->itemData(i).toString().toStdString()));
  });

  auto* alerts = new QGroupBox("Alerta", page);
  auto* a = new QGridLayout(alerts);
  alert_ = new QCheckBox("Alertas", alerts);
  done_ = new QCheckBox("Cumplida", alerts);
  mail_ = new QCheckBox("Correo", alerts);
  show_ = new QCheckBox("Mostrar ", alerts);
  alertDate_ = new QDateTimeEdit(alerts);
  alertDate_->setCalendarPopup(true);
  alertDate_->setDisplayFormat("dd/MM/yyyy HH:mm");
  // The minimum stands for "no date": at that value Qt shows the special text, here a blank, since
  // the editor itself cannot be empty.
  alertDate_->setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
  alertDate_->setSpecialValueText(" ");
  priority_ = new NotesPriorityBox(alerts);
  a->addWidget(alert_, 0, 0);
  a->addWidget(done_, 0, 1);
  a->addWidget(mail_, 0, 2);
  a->addWidget(show_, 0, 3);
  a->addWidget(new QLabel("Fecha", alerts), 1, 0);
  a->addWidget(alertDate_, 1, 1);
  a->addWidget(new QLabel("Prioridad", alerts), 1, 2);
  a->addWidget(priority_, 1, 3);
  grid->addWidget(alerts, 8, 0, 1, 2);
  grid->setRowStretch(9, 1);
  // Goes to the controller instead of SetField because the switch changes several fields at once,
  // such as the priority and the date.
  connect(alert_, &QCheckBox::clicked, this,
          [this](bool on) { Run([&] { controller_->SetAlerta(on); }); });
  connect(done_, &QCheckBox::clicked, this,
          [this](bool on) { SetField("CUM_ALER", Variant(on ? "S" : "N")); });
  connect(mail_, &QCheckBox::clicked, this,
          [this](bool on) { SetField("COR_ALER", Variant(on ? "S" : "N")); });
  connect(show_, &QCheckBox::clicked, this,
          [this](bool on) { SetField("MOS_NOTA", Variant(on ? "S" : "N")); });
  connect(priority_, &QComboBox::activated, this,
          [this](int i) { Run([&] { controller_->SetPrioridad(i); }); });
  // Setting the date from ShowNote fires this as well. The minimum is turned back into null, the
  // reverse of what ShowNote does for a note without a date.
  connect(alertDate_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& d) {
    if (showing_) return;
    SetField("FEC_ALER", d == alertDate_->minimumDateTime() ? Variant::Null() : Variant(FromQt(d)));
  });
}

// The file buttons work on the files dataset directly, apart from inserting, which the controller
// does so that the new row gets its defaults. The employees' table keeps its edit triggers, as
// typing in it is how an employee is entered.
void TFrmNotas::BuildFilesPage(QWidget* page) {
  auto* box = new QVBoxLayout(page);
  files_ = new QTableWidget(0, 2, page);
  files_->setHorizontalHeaderLabels({"Archivos", "Descripción"});
  files_->horizontalHeader()->setStretchLastSection(true);
  files_->setSelectionBehavior(QAbstractItemView::SelectRows);
  files_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  box->addWidget(files_, 1);
  auto* row = new QHBoxLayout;
  const char* hints[] = {"Insertar", "Borrar", "Editar", "Aplicar", "Cancelar"};
  const char* texts[] = {"+", "-", "▲", "✓", "✗"};
  for (int i = 0; i < 5; ++i) {
    fileButtons_[i] = Button(texts[i], hints[i], page);
    row->addWidget(fileButtons_[i]);
  }
  auto* browse = new QPushButton("...", page);
  browse->setToolTip("Archivo a Adicionar");
  auto* open = new QPushButton("&Abrir", page);
  row->addWidget(browse);
  row->addWidget(open);
  row->addStretch(1);
  box->addLayout(row);
  box->addWidget(new QLabel("Empleados (detalles de correo)", page));
  employees_ = new QTableWidget(0, 2, page);
  employees_->setHorizontalHeaderLabels({"Identificación", "Nombre Empleado"});
  employees_->horizontalHeader()->setStretchLastSection(true);
  employees_->setSelectionBehavior(QAbstractItemView::SelectRows);
  box->addWidget(employees_, 1);
  auto* employeeRow = new QHBoxLayout;
  auto* addEmployee = Button("+", "Insertar", page);
  auto* removeEmployee = Button("-", "Borrar", page);
  employeeRow->addWidget(addEmployee);
  employeeRow->addWidget(removeEmployee);
  employeeRow->addStretch(1);
  box->addLayout(employeeRow);

  NotesController& c = *controller_;
  SClientDataSet& f = c.QryArchivos();
  connect(fileButtons_[0], &QToolButton::clicked, this,
          [this, &c] { Run([&] { c.NuevoArchivo(); }); });
  connect(fileButtons_[1], &QToolButton::clicked, this, [this, &f] { Run([&] { f.Delete(); }); });
  connect(fileButtons_[2], &QToolButton::clicked, this, [this, &f] { Run([&] { f.Edit(); }); });
  connect(fileButtons_[3], &QToolButton::clicked, this, [this, &f] { Run([&] { f.Post(); }); });
  connect(fileButtons_[4], &QToolButton::clicked, this, [this, &f] { Run([&] { f.Cancel(); }); });
  connect(browse, &QPushButton::clicked, this, [this, &c] { Run([&] { c.BuscarArchivo(); }); });
  connect(open, &QPushButton::clicked, this, [this, &c] { Run([&] { c.AbrirArchivo(); }); });
  connect(files_, &QTableWidget::cellClicked, this,
          [this, &f](int r, int) { Run([&] { f.SetRecNo(r + 1); }); });
  // Moves to the row first, because AbrirArchivo opens the file of the current record.
  connect(files_, &QTableWidget::cellDoubleClicked, this, [this, &c, &f](int r, int) {
    Run([&] {
      f.SetRecNo(r + 1);
      c.AbrirArchivo();
    });
  });
  SClientDataSet& e = c.QryEmpleados();
  connect(addEmployee, &QToolButton::clicked, this,
          [this, &c] { Run([&] { c.NuevoEmpleado(); }); });
  connect(removeEmployee, &QToolButton::clicked, this, [this, &e] { Run([&] { e.Delete(); }); });
  // Typing an employee's code in the list looks him up and saves the row.
  connect(employees_, &QTableWidget::cellChanged, this, [this, &e](int r, int col) {
    // Filling the table fires this signal too, and the name in column 1 is derived from the code,
    // so both are ignored.
    if (showing_ || col != 0) return;
    // Read before Run starts, because moving or editing can make ShowEmployees refill the table
    // and put the old text back. Text that is not a number reads as 0.
    const double code = employees_->item(r, 0)->text().toDouble();
    Run([&] {
      // In browse the edited row becomes the current record and enters edit; after NuevoEmpleado
      // the dataset is already inserting, and the code goes into that new record.
      if (e.State() == DataSetState::Browse) {
        e.SetRecNo(r + 1);
        e.Edit();
      }
      e.FieldByName("COD_EMPL").SetAsFloat(code);
      e.Post();
    });
  });
}

// The common way from a slot to the controller. An Error must not escape into Qt's event loop, so
// it becomes a message here. The note is repainted first, so a widget whose change was refused
// shows the stored value again behind the message.
void TFrmNotas::Run(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    ShowNote();
    ShowFailure(*controller_->Services().prompt, e, windowTitle().toStdString());
  }
}

// The first change to a note being browsed opens the edit through the controller, which marks the
// note as modified; later changes, and those to a new note, go directly into the field. Calls made
// while ShowNote fills the widgets are dropped, or merely looking at a note would start editing
// it.
void TFrmNotas::SetField(const char* field, const Variant& value) {
  if (showing_) return;
  Run([&] {
    SClientDataSet& n = controller_->QryNotas();
    if (n.State() == DataSetState::Browse) controller_->Editar();
    n.FieldByName(field).SetValue(value);
  });
}

// Decides which navigator buttons exist for the way the notes were opened; a single note, for
// instance, offers delete, edit, save and cancel. Whether a visible button is enabled at the
// moment is settled by ShowNote.
void TFrmNotas::Start() {
  NotesController& c = *controller_;
  setWindowTitle(Q(c.Caption()));
  const auto panels = c.StatusPanels();
  for (int i = 0; i < 3; ++i) status_[i]->setText(Q(panels[i]));
  const NotesController::Buttons b = c.NotesButtons();
  const bool offered[] = {b.first,  b.prior, b.next, b.last,  b.insert,
                          b.remove, b.edit,  b.post, b.cancel};
  for (int i = 0; i < 9; ++i) nav_[i]->setVisible(offered[i]);
  ShowNote();
  ShowFiles();
  ShowEmployees();
}

void TFrmNotas::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  views_->setCurrentWidget(pages_);
  Run([&] {
    // Has to come first, since it provides the users that are read below.
    controller_->FormShow();
    const bool was = showing_;
    showing_ = true;
    alternate_->clear();
    SClientDataSet& u = controller_->QryUsuarios();
    for (int row = 0; row < u.RowCount(); ++row) {
      // The code is kept untrimmed as item data, because ShowNote looks it up by comparing it with
      // USU_ALTE; the trimmed form is for the caption.
      const QString code = Q(u.RowText(row, u.FieldByName("COD_USUA")));
      alternate_->addItem(
          Q(u.RowText(row, u.FieldByName("NOM_USUA"))) + " (" + code.trimmed() + ")", code);
    }
    showing_ = was;
  });
  // Refilling the list has lost its selection, so the note is painted again to choose its
  // alternate user.
  ShowNote();
}

void TFrmNotas::closeEvent(QCloseEvent* event) {
  controller_->FormClose();
  QDialog::closeEvent(event);
}

// The grid is filled just before it appears, because ShowNote refreshes it only while it is the
// visible view.
void TFrmNotas::SwitchView() {
  if (views_->currentWidget() == pages_) {
    ShowGrid();
    views_->setCurrentWidget(grid_);
  } else {
    views_->setCurrentWidget(pages_);
  }
}

void TFrmNotas::ShowGrid() {
  std::vector<std::string> fields;
  for (const GridColumn& c : kGridColumns) fields.push_back(c.field);
  FillTable(grid_, controller_->QryNotas(), fields);
}

// Copies the current record into the widgets and sets the buttons' state. It runs on each data or
// state change of the notes, and the check of showing_ stops it from entering itself through the
// signals that its own changes send.
void TFrmNotas::ShowNote() {
  if (showing_) return;
  showing_ = true;
  NotesController& c = *controller_;
  SClientDataSet& n = c.QryNotas();
  // A new note in an empty list counts as a note, so its defaults are shown.
  const bool has = n.Active() && (!n.IsEmpty() || n.State() == DataSetState::Insert);
  auto text = [&](const char* field) {
    return has ? Q(n.FieldByName(field).AsString()) : QString();
  };
  generic_->setChecked(has && text("TIP_ALER") == "G");
  // A note whose type is not G, blank included, is shown as personal.
  personal_->setChecked(has && text("TIP_ALER") != "G");
  topic_->setText(text("TEM_NOTA"));
  for (int i = 0; i < 5; ++i) lines_[i]->setText(text(("DES_NOT" + std::to_string(i + 1)).c_str()));
  // A code missing from the list gives index -1, which leaves the box without a selection.
  alternate_->setCurrentIndex(alternate_->findData(text("USU_ALTE")));
  const bool on = c.AlertaActiva();
  alert_->setChecked(on);
  done_->setChecked(text("CUM_ALER") == "S");
  mail_->setChecked(text("COR_ALER") == "S");
  show_->setChecked(text("MOS_NOTA") == "S");
  // The whole alert group follows the switch, so its data can be entered only while the alert is
  // on.
  for (QWidget* w : std::initializer_list<QWidget*>{done_, alertDate_, mail_, priority_, show_})
    w->setEnabled(on);
  QPalette datePalette = alertDate_->palette();
  datePalette.setColor(QPalette::Base,
                       on ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
  alertDate_->setPalette(datePalette);
  if (has && !n.FieldByName("FEC_ALER").IsNull())
    alertDate_->setDateTime(ToQt(n.FieldByName("FEC_ALER").AsDateTime()));
  else
    alertDate_->setDateTime(alertDate_->minimumDateTime());
  // Prioridad gives -1 for a note without a priority, which Qt takes as no selection.
  priority_->setCurrentIndex(c.Prioridad());
  text_->setPlainText(text("LIT_NOTA"));
  text_->setReadOnly(!has);
  const bool browsing = n.State() == DataSetState::Browse;
  const bool editing = n.State() == DataSetState::Edit || n.State() == DataSetState::Insert;
  // Moving needs browse state, so an unsaved note has to be saved or cancelled first; Bof and Eof
  // switch off the directions that lead nowhere.
  nav_[0]->setEnabled(browsing && !n.Bof());
  nav_[1]->setEnabled(browsing && !n.Bof());
  nav_[2]->setEnabled(browsing && !n.Eof());
  nav_[3]->setEnabled(browsing && !n.Eof());
  nav_[4]->setEnabled(browsing);
  // Unlike its neighbours, deleting depends on there being a note and not on the browse state.
  nav_[5]->setEnabled(has);
  nav_[6]->setEnabled(browsing && !n.IsEmpty());
  nav_[7]->setEnabled(editing);
  nav_[8]->setEnabled(editing);
  if (views_->currentWidget() == grid_) ShowGrid();
  showing_ = false;
}

// Here the controller decides what is enabled: with a saved note and no files it offers insert
// alone, and during an insert, save and cancel. The list must keep the order in which
// BuildFilesPage created the buttons.
void TFrmNotas::ShowFiles() {
  FillTable(files_, controller_->QryArchivos(), {"RUT_FILE", "DES_FILE"});
  const NotesController::Buttons b = controller_->FileButtons();
  const bool enabled[] = {b.insert, b.remove, b.edit, b.post, b.cancel};
  for (int i = 0; i < 5; ++i) fileButtons_[i]->setEnabled(enabled[i]);
}

// The guard matters because each filled cell fires cellChanged, which would otherwise edit and
// post the employee again. The earlier value is restored, not simply false, so a call made during
// another fill does not lift that guard.
void TFrmNotas::ShowEmployees() {
  const bool was = showing_;
  showing_ = true;
  FillTable(employees_, controller_->QryEmpleados(), {"COD_EMPL", "DtfNmbEmpleado"});
  showing_ = was;
}

}  // namespace quorix

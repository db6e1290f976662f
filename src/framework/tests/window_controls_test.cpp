// Every control of each maintenance window, used as a person uses it on the window opened by name
// on the real application server: each toolbar button, navigator button, menu item, popup item
// and documented key has its row with what it shows and what the database holds afterwards, or
// why it does nothing in that window. A control without a row fails its window's table.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <iostream>
#include <optional>

#include "components/ui/q_quorix_dbgrid.h"
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/ui/frm_defined_window.h"
#include "framework/ui/frm_excelex.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/recording_progress.h"
#include "platform/recording_shell.h"
#include "platform/scripted_color_dialog.h"
#include "platform/scripted_file_dialog.h"
#include "platform/scripted_prompt.h"
#include "platform/text.h"
#include "server/secrets.h"
#include "session/application.h"
#include "testing/control_table.h"
#include "testing/test_backend.h"
#include "testing/test_home.h"
#include "widgets/ui/db_edit.h"

namespace quorix::testing {
namespace {

// What differs between the windows: the table, a text column a person edits, a number column
// to sum, a detail the exports offer.
struct WindowCase {
  const char* name;
  const char* table;
  const char* key;       // the key column that orders the rows as the grid shows them
  const char* title;     // the grid title of the edited text column
  const char* column;    // its column
  const char* sumTitle;  // a number column
  const char* sum;       // the sum of its three rows, as the message shows it
  bool detail;           // the spreadsheet export asks for the detail first
};

// The sum comes from the MET_SATI values SetUp inserts for company 2: 10 + 20 + 30. The 7 of
// company 1's row must not be in it.
constexpr WindowCase kVariables{"frmIgVaria", "IG_VARIA",           "COD_VARI", "Nombre",
                                "NOM_VARI",   "Meta Satisfactoria", "60",       false};
constexpr WindowCase kIndicators{"frmIgIndic", "IG_INDIC",           "COD_INDI", "Nombre",
                                 "NOM_INDI",   "Meta Satisfactoria", "6",        false};
// Here the summed column is the employee code itself, 30 + 31 + 32 = 93. This is the one case with
// a detail, so its spreadsheet exports need one more prompt answer.
constexpr WindowCase kEmployees{"frmBiEmple", "BI_EMPLE", "COD_EMPL", "Nombres",
                                "NOM_EMPL",   "Código",   "93",       true};
// The salaries 1000, 2000 and 3000 add up to a text with a thousands separator, because the sum is
// looked for in the message as it is shown.
constexpr WindowCase kContracts{"frmNmContr", "NM_CONTR",       "NRO_CONT", "Cargo",
                                "COD_CARG",   "Salario Básico", "6,000",    false};

// A control that does nothing in this window, and why.
ControlRow Inert(std::string control, std::string reason) {
  ControlRow row;
  row.control = std::move(control);
  row.inert = std::move(reason);
  return row;
}

// The 0xRRGGBB of a colour the dialog answers as 0xBBGGRR.
uint32_t Rgb(uint32_t stored) {
  // Swaps the outer bytes and keeps the middle one: 0x0000FF becomes 0xFF0000, and 0x00FF00 stays
  // as it is.
  return ((stored & 0xFF) << 16) | (stored & 0xFF00) | ((stored >> 16) & 0xFF);
}

// The file's bytes, empty when there is no such file.
std::string ReadAll(const std::filesystem::path& path) {
  // A missing file therefore fails the caller's search for a text instead of stopping the test
  // with a read error.
  return ReadFileIfExists(path).value_or(std::string());
}

// Fixture for one maintenance window worked from opening to closing. SetUp stores three records
// per table in company 2, Open shows the window on them, and RunWindow lists its controls and runs
// the rows of MasterRows against them. The prompts, dialogs, shell and progress are test doubles
// owned here: a row queues an answer before its control is used, and its check reads what was
// recorded.
class QZ_SUITE(WindowControlTable) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    // The row of company 1 is there to be left out: the window is opened in company 2 and has to
    // show three rows, not four.
    Exec(
        "INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI) VALUES "
        "(2, 'ABRE', 'Apertura', 10), (2, 'CIERRA', 'Cierre', 20), (2, 'DESPUES', 'Siguiente', 30),"
        " (1, 'OTRA', 'Otra empresa', 7)");
    Exec("INSERT INTO IG_INDIC (COD_EMPR, COD_INDI, NOM_INDI, MET_SATI) VALUES "
         "(2, 'IA', 'Rotación', 1), (2, 'IB', 'Ausencias', 2), (2, 'IC', 'Horas', 3)");
    Exec("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) VALUES "
         "(2, 30, 'Eva', 'Ruiz'), (2, 31, 'Luis', 'Paz'), (2, 32, 'Ana', 'Gil')");
    Exec("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, COD_CARG, SAL_BASI) VALUES "
         "(2, 30, 1, 'JEFE', 1000), (2, 30, 2, 'AUXILIAR', 2000), (2, 30, 3, 'GERENTE', 3000)");
    // Two rows of each table were changed on the server's day, the third before it.
    const Variant changed(TDateTime(EncodeDateTime(2026, 3, 14, 8, 0, 0, 0)));
    // The loop below first stamps all company 2 rows with the March date, then one row per table
    // is set back to January. In the other order the loop would overwrite the January date, and
    // the date filter would find three rows instead of two.
    const Variant older(TDateTime(EncodeDateTime(2026, 1, 2, 8, 0, 0, 0)));
    for (const char* table : {"IG_VARIA", "IG_INDIC", "BI_EMPLE", "NM_CONTR"})
      Exec(std::string("UPDATE ") + table + " SET ACT_HORA = ? WHERE COD_EMPR = 2", {changed});
    Exec("UPDATE IG_VARIA SET ACT_HORA = ? WHERE COD_VARI = 'DESPUES'", {older});
    Exec("UPDATE IG_INDIC SET ACT_HORA = ? WHERE COD_INDI = 'IC'", {older});
    Exec("UPDATE BI_EMPLE SET ACT_HORA = ? WHERE COD_EMPL = 32", {older});
    Exec("UPDATE NM_CONTR SET ACT_HORA = ? WHERE NRO_CONT = 3", {older});
    ServerSettings settings = TestSettings();
    // This is the same day as the March stamp above, an hour and a half later, so two rows of each
    // table count as changed today.
    settings.asOf = EncodeDateTime(2026, 3, 14, 9, 30, 0, 0);
    StartServer(std::move(settings));
    home_.emplace("qz-controls-");
    std::filesystem::create_directories(home_->Path());
    Application().Reset();
    // The application gets the addresses of fixture members here, so TearDown has to reset it
    // before those members are destroyed.
    Application().SetPrompt(&prompt_);
    Application().SetProgress(&progress_);
    Application().SetColorDialog(&colors_);
    Application().SetFileDialog(&files_);
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    // ANA in company 2: every right, the group letters too.
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 2, &answer_, &error), 0)
        << error;
  }
  // Takes things down in the reverse order of use: the window first, as it works over the
  // connection, then the connection, then the application's pointers to the test doubles, and last
  // the home directory and the server.
  void TearDown() override {
    form_.reset();
    connection_.Close();
    Application().Reset();
    home_.reset();
    ServerTest::TearDown();
  }

  // Opens the window of `w` for ANA in company 2 and makes it active. The help page and flag rows
  // go in before the window exists. The definition is dereferenced without a check, so `w.name`
  // must be the name of a defined window.
  TfrmDefinedWindow& Open(const WindowCase& w) {
    // The program's help page and a flag of its variables.
    Exec("INSERT INTO GN_PROGR (COD_PROG, NOM_PROG, RTF_HELP) VALUES (?, ?, ?)",
         {Variant(w.name), Variant(w.name), Variant(std::string(w.name) + ".html")});
    // The flag is stored under the upper-case program name, FRMIGVARIA for frmIgVaria, while the
    // help page above uses the name as written.
    Exec("INSERT INTO GN_DVARF (COD_PROG, COD_VARI, VAL_VARF) VALUES (?, 'BANDERA', 'S')",
         {Variant(UpperCase(w.name))});
    form_ = std::make_unique<TfrmDefinedWindow>(*FindWindowDefinition(w.name));
    form_->SetShell(&shell_);
    // The company given here must be the one SetUp logged in to; the seeded rows and Stored count
    // on company 2 as well.
    form_->IniciarSobre(connection_, answer_, "ANA", "2", "", "BRIDGE");
    Application().OnException = nullptr;  // failures through the scripted prompt
    form_->show();
    // The key rows need an active window, since Qt gives keyboard focus only within one.
    QApplication::setActiveWindow(form_.get());
    form_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    return *form_;
  }

  // ---- what a person sees and what the database holds
  TQuorixDBgrid* Grid() const { return form_->DBGFrm(); }
  int GridRows() const { return Grid()->model()->rowCount(); }
  // Gives -1 when the grid has no current cell; TypeInGrid and SelectColumn then take row 0.
  int CurrentRow() const { return Grid()->currentIndex().row(); }
  // Finds the first column with this title, or -1 when there is none. Cell then reads an invalid
  // index and returns an empty text.
  int Column(const char* title) const {
    const QAbstractItemModel* m = Grid()->model();
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(title)) return c;
    return -1;
  }
  QString Cell(int row, const char* title) const {
    return Grid()->model()->index(row, Column(title)).data().toString();
  }
  DataSetState State() const { return form_->MainDataset()->State(); }
  // Counts in the database through the server and not in the window's dataset, so a record that is
  // inserted but not yet posted is not included. `where` is appended to an existing condition and
  // must begin with " AND".
  int Stored(const WindowCase& w, const std::string& where = "") {
    return static_cast<int>(
        Rows(connection_.AppServer(),
             std::string("SELECT COUNT(*) FROM ") + w.table + " WHERE COD_EMPR = 2" + where)[0][0]
            .AsInteger());
  }
  // Returns the number of records holding `text`, written as a string, and not the text itself:
  // "1" means exactly one record has it, "0" that none has.
  std::string StoredText(const WindowCase& w, const QString& text) {
    return std::to_string(
        Stored(w, std::string(" AND ") + w.column + " = '" + text.toStdString() + "'"));
  }
  // With no prompt yet it returns an empty text, so a check that searches it fails instead of
  // reading the back of an empty list.
  std::string LastPrompt() const {
    return prompt_.History().empty() ? std::string() : prompt_.History().back().text;
  }

  // ---- what a person does
  QToolButton* Button(const char* name) const { return form_->findChild<QToolButton*>(name); }
  void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
  // The buttons are named by the number of their enum value after "QNvgdrFrm". The `nav` helper in
  // MasterRows builds the control names by the same rule, and the two must stay alike.
  void Navigator(NavigatorButton b) {
    Click(Button(("QNvgdrFrm" + std::to_string(static_cast<int>(b))).c_str()));
  }
  // Clicks the cell of the current row under `title`, then types `text` into it.
  void TypeInGrid(const char* title, const QString& text) {
    const QModelIndex cell = Grid()->model()->index(std::max(CurrentRow(), 0), Column(title));
    // A click is sent only when another cell is current, so an editor already open in this cell is
    // not disturbed.
    if (Grid()->currentIndex() != cell)
      QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, Grid()->visualRect(cell).center());
    // The first letter goes to the grid and opens the cell's editor, which then has the focus.
    // Selecting everything before typing the whole text replaces that letter: "abc" ends as "abc",
    // not "aabc".
    QTest::keyClicks(Grid(), text.left(1));
    if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
      editor->selectAll();
      QTest::keyClicks(editor, text);
    }
  }
  // Makes the cell under `title` in the current row current. The window is activated first because
  // an earlier row's dialog may have taken the focus, and the scroll comes before the click
  // because a cell outside the viewport has no point there to click.
  void SelectColumn(const char* title) {
    const QModelIndex cell = Grid()->model()->index(std::max(CurrentRow(), 0), Column(title));
    Activate();
    Grid()->setFocus();
    Grid()->scrollTo(cell);
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, Grid()->visualRect(cell).center());
  }
  // Shared by the menu item and the product image, which must show the same message. It must name
  // the program of this window, not just carry the right caption.
  void ExpectAbout(const WindowCase& w) {
    ASSERT_FALSE(prompt_.History().empty());
    EXPECT_EQ(prompt_.History().back().caption, "Acerca de Quorix");
    EXPECT_NE(LastPrompt().find(std::string("Programa: ") + w.name), std::string::npos)
        << LastPrompt();
  }
  // The window active again, as after a click on it.
  void Activate() {
    QApplication::setActiveWindow(form_.get());
    // A failed assertion leaves only this helper; the calling row goes on and its own check runs
    // too.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }
  // Drops a record left in insert or edit by an earlier row and does nothing in browse. Rows call
  // it first so that unposted records never reach the database and Stored stays at 3.
  void BackToBrowse() {
    if (State() != DataSetState::Browse) Navigator(NavigatorButton::Cancel);
  }

  // Builds the table for the open window. Call it after Open: it reads the grid's column titles
  // while building, and the rows keep pointers to this fixture.
  std::vector<ControlRow> MasterRows(const WindowCase& w);
  void RunWindow(const WindowCase& w) {
    TfrmDefinedWindow& form = Open(w);
    // The row numbers in the table (0, 1, 2, and 4 rows after an insert) all assume these three
    // records, so a different start would only give misleading failures.
    ASSERT_EQ(GridRows(), 3);
    // The toolbar panel, the main menu and the grid's popup are the places where controls are
    // collected; each control found there needs a row, an inert one included.
    const WindowControls controls =
        ListControls({form.findChild<QWidget*>("PnlMenu")}, form.MMnFrm(), {form.PpMGrilla()});
    RunControlTable(controls, MasterRows(w));
    // Checked over the whole run, so an error message raised by a row that has no check of its own
    // still fails the test.
    for (const auto& asked : prompt_.History())
      EXPECT_NE(asked.kind, ScriptedPrompt::Kind::Error) << asked.text;
    // On failure the prompts are printed in order, which shows how far the table got and where an
    // answer went to the wrong question.
    if (HasFailure())
      for (const auto& asked : prompt_.History()) std::cerr << "asked: " << asked.text << "\n";
  }

  ScriptedPrompt prompt_;
  RecordingProgress progress_;
  RecordingShell shell_;
  ScriptedColorDialog colors_;
  ScriptedFileDialog files_;
  SDCOMConnection connection_;
  Variant answer_;
  // Declared after the connection and the test doubles, so it would be destroyed before them even
  // without the reset in TearDown.
  std::unique_ptr<TfrmDefinedWindow> form_;
  std::optional<testing_support::TestHome> home_;
};

// In the rows below, the values after the control's name and the empty text are the preparation,
// the action, the window expected to open, what is done in that window, and the check. The action
// is given for key and mouse rows; for a button or menu item it is left empty. Rows run in order
// on one window, and many start from the state the row before leaves, so moving one can break
// those after it.
std::vector<ControlRow> QZ_SUITE(WindowControlTable)::MasterRows(const WindowCase& w) {
  auto nav = [](NavigatorButton b) {
    return "button:QNvgdrFrm" + std::to_string(static_cast<int>(b));
  };
  // Gives a check for one state. `s` is captured by value because the check runs long after this
  // call has returned.
  auto state = [this](DataSetState s) { return [this, s] { EXPECT_EQ(State(), s); }; };
  const std::filesystem::path dir = home_->Path();
  // `copied` and `before` carry a value from one lambda to another, from a copy row to its paste
  // row or from a preparation to its check. They are shared pointers because the rows outlive this
  // function's locals.
  auto copied = std::make_shared<QString>();
  auto before = std::make_shared<int>(0);
  auto exportAnswer = [this, w] {
    // Queued only where the window asks the question. In the other windows the answer would stay
    // in the queue and be given to a later prompt.
    if (w.detail) prompt_.AnswerOption(0);  // "Exportación estándar"
  };
  // Everything chosen in the field chooser, then "Aceptar".
  auto chooseAll = [](QWidget* chooser) {
    // Without this step the chooser is closed with no file written, as the menu export rows do by
    // leaving it out.
    chooser->findChild<QToolButton*>("SpdBttnAsociaTodo")->click();
    chooser->findChild<QPushButton*>("BtnAceptar")->click();
  };
  // A copy of the record on `row` (reached with `to`) changes nothing; the paste that follows
  // starts a new record with its values and the audit columns of the paste.
  auto copyRow = [this, w, copied](std::string control, NavigatorButton to, int row) {
    // `row` must be the grid row that `to` leads to, 0 for First and 2 for Last, because the text
    // is read from there. Going back to browse first removes the new record that the row before
    // left open.
    ControlRow copy;
    copy.control = std::move(control);
    copy.prepare = [this, w, copied, to, row] {
      BackToBrowse();
      Navigator(to);
      *copied = Cell(row, w.title);
    };
    copy.check = [this, w] {
      EXPECT_EQ(State(), DataSetState::Browse);
      EXPECT_EQ(Stored(w), 3);
    };
    return copy;
  };
  // Must come directly after its copy row: the next copy overwrites the remembered text. The
  // fourth row exists only in the grid, since the pasted record is not posted.
  auto pasteRow = [this, w, copied](std::string control) {
    ControlRow paste;
    paste.control = std::move(control);
    paste.check = [this, w, copied] {
      // The insert is left open on purpose of the sequence: the next row that needs browse cancels
      // it.
      EXPECT_EQ(State(), DataSetState::Insert);
      EXPECT_EQ(GridRows(), 4);
      EXPECT_EQ(Cell(CurrentRow(), w.title), *copied);
      EXPECT_EQ(form_->MainDataset()->FieldByName("ACT_USUA").AsString(), "ANA");
      EXPECT_EQ(form_->MainDataset()->FieldByName("ACT_ESTA").AsString(), "A");
    };
    return paste;
  };
  // An export asked for `file`: the file holds the rows, the value typed earlier among them.
  auto fileRow = [this, dir](std::string control, const char* file) {
    // These rows must come after the Return row, which stores "Otra vez". The file name is
    // answered before the press, as the dialog takes it from the queue.
    ControlRow row;
    row.control = std::move(control);
    row.prepare = [this, dir, file] { files_.Answer(dir / file); };
    row.check = [dir, file] {
      const std::string text = ReadAll(dir / file);
      EXPECT_NE(text.find("Otra vez"), std::string::npos) << text;
    };
    return row;
  };
  // The preview shows the list report of the rows: one sheet.
  auto previewPages = [](QWidget* preview) {
    // A few rows fit on one sheet, so a second page would mean that the layout or the row set has
    // changed.
    EXPECT_EQ(preview->findChild<QPrintPreviewWidget*>()->pageCount(), 1);
  };
  // The first four rows move from 2 to 1 to 0 and back to 1. The edits after them therefore work
  // on the middle record, which is dated March and so stays visible under the date filter near the
  // end.
  std::vector<ControlRow> rows = {
      // The navigator over the three rows.
      {nav(NavigatorButton::Last), "", {}, {}, "", {}, [this] { EXPECT_EQ(CurrentRow(), 2); }},
      {nav(NavigatorButton::Prior), "", {}, {}, "", {}, [this] { EXPECT_EQ(CurrentRow(), 1); }},
      {nav(NavigatorButton::First), "", {}, {}, "", {}, [this] { EXPECT_EQ(CurrentRow(), 0); }},
      {nav(NavigatorButton::Next), "", {}, {}, "", {}, [this] { EXPECT_EQ(CurrentRow(), 1); }},
      {nav(NavigatorButton::Edit), "", {}, {}, "", {}, state(DataSetState::Edit)},
      {nav(NavigatorButton::Post),
       "",
       [this, w] { TypeInGrid(w.title, "Cambiado"); },
       {},
       "",
       {},
       [this, w] {
         // The grid and the database are both checked, because the grid alone would also show a
         // value that was never sent.
         EXPECT_EQ(State(), DataSetState::Browse);
         EXPECT_EQ(Cell(1, w.title), "Cambiado");
         EXPECT_EQ(StoredText(w, "Cambiado"), "1");
       }},
      {"key:Return posts the record in edit",
       "",
       [this, w] { TypeInGrid(w.title, "Otra vez"); },
       [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
       "",
       {},
       [this, w] {
         // Lets events still queued after the key run before the state is read.
         QCoreApplication::processEvents();
         EXPECT_EQ(State(), DataSetState::Browse);
         EXPECT_EQ(StoredText(w, "Otra vez"), "1");
         // The earlier value is gone, so the second edit changed the same record and did not add
         // another.
         EXPECT_EQ(StoredText(w, "Cambiado"), "0");
       }},
      // Upper case is for the columns whose field has tag 1; no field of these windows has it.
      {"key:letters typed into a grid cell keep their case",
       "",
       {},
       [this, w] { TypeInGrid(w.title, "abc"); },
       "",
       {},
       [] {
         // The text is read in the open editor and never posted. The next row returns to browse
         // first, so "Otra vez" stays the stored value that the exports and group updates look
         // for.
         auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
         ASSERT_NE(editor, nullptr);
         EXPECT_EQ(editor->text(), "abc");
       }},
      {nav(NavigatorButton::Insert),
       "",
       [this] { BackToBrowse(); },
       {},
       "",
       {},
       [this] {
         EXPECT_EQ(State(), DataSetState::Insert);
         EXPECT_EQ(GridRows(), 4);
       }},
      {nav(NavigatorButton::Cancel),
       "",
       {},
       {},
       "",
       {},
       [this, w] {
         // Three rows in the grid and three in the database: the cancelled record left the one and
         // never reached the other.
         EXPECT_EQ(State(), DataSetState::Browse);
         EXPECT_EQ(GridRows(), 3);
         EXPECT_EQ(Stored(w), 3);
       }},
      {"key:Down on the last row starts a new row",
       "",
       [this] {
         // Down starts a record only from the last row, so the current row must be 2 before the
         // key is sent.
         Navigator(NavigatorButton::Last);
         Grid()->setFocus();
       },
       [this] { QTest::keyClick(Grid(), Qt::Key_Down); },
       "",
       {},
       [this] {
         EXPECT_EQ(State(), DataSetState::Insert);
         EXPECT_EQ(GridRows(), 4);
       }},
      Inert(nav(NavigatorButton::Refresh), "hidden: the master form's navigator has no refresh"),
      Inert(nav(NavigatorButton::ApplyUpdates), "hidden: every post is applied at once"),
      Inert(nav(NavigatorButton::CancelUpdates), "hidden: every post is applied at once"),
      // The record clipboard.
      copyRow("button:SpeedButton2", NavigatorButton::First, 0),
      pasteRow("button:SpeedButton4"),
      copyRow("menu:&Edición/Copiar Registro", NavigatorButton::Last, 2),
      pasteRow("menu:&Edición/Pegar Registro"),
      Inert("menu:&Edición/Cortar Registro", "hidden in every window, as the master form has it"),
      // Views.
      {"button:SpeedButton1",
       "",
       [this] { BackToBrowse(); },
       {},
       "",
       {},
       [this] {
         // The form view stays open for the next row, whose menu item brings the grid back.
         EXPECT_TRUE(form_->FormViewShown());
         EXPECT_FALSE(Grid()->isVisible());
       }},
      {"menu:&Edición/Tabla",
       "",
       {},
       {},
       "",
       {},
       [this] {
         EXPECT_FALSE(form_->FormViewShown());
         EXPECT_TRUE(Grid()->isVisible());
       }},
      {"mouse:double click on the grid shows the form view",
       "",
       [this] { Click(Button("SpeedButton1")), Click(Button("SpeedButton1")); },
       [this] {
         // The double click is sent as a plain click followed by the double click on the same
         // cell. The grid is visible at this point because the preparation pressed the view button
         // twice, to the form view and back.
         const QRect cell = Grid()->visualRect(Grid()->model()->index(0, 1));
         QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, cell.center());
         QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, cell.center());
       },
       "",
       {},
       [this] { EXPECT_TRUE(form_->FormViewShown()); }},
      {"key:Tab in the form view moves to the next edit",
       "",
       [this] {
         // Relies on the form view that the double click row left open. The window must be active,
         // or the edit would not receive the focus that the Tab key starts from.
         Activate();
         form_->FormView()->findChild<TDBEdit*>()->setFocus();
       },
       [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); },
       "",
       {},
       [this] {
         // Two things are asked of the new focus: it is another edit than the first, and it is
         // still inside the form view.
         auto* now = qobject_cast<TDBEdit*>(QApplication::focusWidget());
         ASSERT_NE(now, nullptr);
         EXPECT_NE(now, form_->FormView()->findChild<TDBEdit*>());
         EXPECT_TRUE(form_->FormView()->isAncestorOf(now));
       }},
      {"button:DBQbe1",
       "",
       {},
       {},
       "TQQBE",
       {},
       [this] {
         // The query button also ends the form view left open above. The dialog is given no steps
         // here, so no condition is set and all three rows remain.
         EXPECT_FALSE(form_->FormViewShown());
         EXPECT_EQ(GridRows(), 3);
       }},
      {"menu:&Edición/QBE", "", {}, {}, "TQQBE", {}, [this] { EXPECT_EQ(GridRows(), 3); }},
      // Printing and reports.
      {"button:spbPreview", "", {}, {}, "QPrintPreviewDialog", previewPages, {}},
      {"menu:&Archivo/Presentacion Preliminar",
       "",
       {},
       {},
       "QPrintPreviewDialog",
       previewPages,
       {}},
      {"menu:&Archivo/Preparar Página ...", "", {}, {}, "ReportPageSetup", {}, {}},
      {"menu:&Archivo/Imprimir ...", "", {}, {}, "QPrintDialog", {}, {}},
      {"button:spbReporte", "", {}, {}, "QPrintDialog", {}, {}},
      {"menu:&Archivo/Generar Reportes", "", {}, {}, "FrmManRepo", {}, {}},
      {"button:SpdBttnReportes", "", {}, {}, "TFrmUDRepor", {}, {}},
      {"menu:Herramientas/&Reportes/&Insertar", "", {}, {}, "TFrmUDRepor", {}, {}},
      {"menu:Herramientas/&Reportes/&Eliminar", "", {}, {}, "TFrmEliminarDRepo", {}, {}},
      {"menu:Herramientas/&Reportes/E&ditar", "", {}, {}, "TFrmEditarDRepo", {}, {}},
      // Charts, mail, notes, Word.
      {"button:SpdBttnGraph", "", {}, {}, "TFrmGraficaDinamica", {}, {}},
      {"menu:Herramientas/&Graficas/&Insertar", "", {}, {}, "TFrmGraficaDinamica", {}, {}},
      {"menu:Herramientas/&Graficas/&Eliminar", "", {}, {}, "Eliminar Gráficas", {}, {}},
      {"menu:Herramientas/&Graficas/E&ditar", "", {}, {}, "Editar Gráficas", {}, {}},
      {"button:SpdBttnCorreo", "", {}, {}, "Correo Electrónico", {}, {}},
      {"menu:Herramientas/&Correo", "", {}, {}, "Correo Electrónico", {}, {}},
      {"button:NotasQuorix", "", {}, {}, "TFrmNotas", {}, {}},
      {"button:SpBAyuda", "", {}, {}, "TFrmCrearWord", {}, {}},
      {"menu:Herramientas/Combinación con &Word/&Insertar", "", {}, {}, "TFrmCrearWord", {}, {}},
      {"menu:Herramientas/Combinación con &Word/&Eliminar", "", {}, {}, "TFrmEliminarWord", {}, {}},
      {"menu:Herramientas/Combinación con &Word/E&ditar", "", {}, {}, "TFrmEditarWord", {}, {}},
      // Exports.
      fileRow("menu:E&xportar/Texto", "filas.txt"),
      fileRow("menu:E&xportar/XML", "filas.xml"),
      {"button:SpExportaExcel",
       "",
       [this, dir, exportAnswer] {
         // The prompt's answer and the file name go to two separate queues. Only this button needs
         // both; the menu export that follows gets no file name, and its check finds the file
         // queue empty.
         exportAnswer();
         files_.Answer(dir / "filas.xlsx");
       },
       {},
       "TFrmExcelex",
       chooseAll,
       [this, dir] {
         // The file must exist in the test's home, and its path must also be the last one handed
         // to the shell.
         EXPECT_TRUE(std::filesystem::exists(dir / "filas.xlsx"));
         EXPECT_EQ(shell_.Opened().back(), (dir / "filas.xlsx").string());
       }},
      {"menu:E&xportar/&Exportar a Excel",
       "",
       [exportAnswer] { exportAnswer(); },
       {},
       "TFrmExcelex",
       {},
       [this] { EXPECT_EQ(files_.PendingAnswers(), 0u); }},
      {"button:spAccessExport",
       "",
       [this, dir] { files_.Answer(dir / "filas.sqlite"); },
       {},
       "TFrmExcelex",
       chooseAll,
       [dir] { EXPECT_TRUE(std::filesystem::exists(dir / "filas.sqlite")); }},
      {"menu:E&xportar/Exportar a MS Acces&s",
       "",
       {},
       {},
       "TFrmExcelex",
       {},
       [this] { EXPECT_EQ(files_.PendingAnswers(), 0u); }},
      // Tools.
      {"menu:Herramientas/&Sumatoria Columna",
       "",
       [this, w] { SelectColumn(w.sumTitle); },
       {},
       "",
       {},
       [this, w] { EXPECT_NE(LastPrompt().find(w.sum), std::string::npos) << LastPrompt(); }},
      {"menu:Herramientas/Calculadora",
       "",
       [] {
         // The directory is created before the file is written. The program name in this file is
         // the one the check expects to see started.
         std::filesystem::create_directories(VersionDir());
         WriteFileAtomic(TextosIniPath(), "[HERRAMIENTAS]\nCalculadora=qz-calculadora\n");
       },
       {},
       "",
       {},
       [this] {
         // Stops here when nothing was started, since the next line reads the last entry of the
         // list.
         ASSERT_FALSE(shell_.StartedPrograms().empty());
         EXPECT_EQ(shell_.StartedPrograms().back().program, "qz-calculadora");
       }},
      {"menu:&Parámetros/Var&Flags", "", {}, {}, "TfrmIGnVarf", {}, {}},
      {"menu:&Parámetros/Librerías Vinculadas", "", {}, {}, "Librerías Vinculadas", {}, {}},
      // Help and about.
      {"key:Ctrl+F1 opens the program's help",
       "",
       [this, before] {
         *before = static_cast<int>(shell_.Opened().size());
         // The dialogs of earlier rows may have taken the activation, and the key has to reach
         // this window.
         Activate();
       },
       [this] { QTest::keyClick(form_.get(), Qt::Key_F1, Qt::ControlModifier); },
       "",
       {},
       [this, w, before] {
         // Compared with the count taken before the key, because the spreadsheet export has
         // already opened a file through the same shell. Exactly one more is allowed.
         ASSERT_EQ(static_cast<int>(shell_.Opened().size()), *before + 1);
         // Only the file name is compared, frmIgVaria.html for example, as Open stored it in
         // GN_PROGR; the directory is left open.
         EXPECT_EQ(std::filesystem::path(shell_.Opened().back()).filename(),
                   std::string(w.name) + ".html");
       }},
      {"menu:?/Ayuda",
       "",
       [this, before] { *before = static_cast<int>(shell_.Opened().size()); },
       {},
       "",
       {},
       [this, before] { EXPECT_EQ(static_cast<int>(shell_.Opened().size()), *before + 1); }},
      Inert("menu:?/Calculadora", "hidden: the calculator is in the tools menu"),
      {"menu:?/Acerca de Quorix", "", {}, {}, "", {}, [this, w] { ExpectAbout(w); }},
      {"mouse:click on the product image",
       "",
       {},
       [this] { Click(form_->findChild<QLabel*>("ImgQuorix")); },
       "",
       {},
       [this, w] { ExpectAbout(w); }},
      Inert("menu:InfoBde", "the connection line: it informs and chooses nothing"),
      // The grid's popup.
      {"menu:PpMGrilla/Color Foco",
       "",
       [this] { colors_.Answer(TColor(0x0000FF)); },
       {},
       "",
       {},
       [this] { EXPECT_EQ(Grid()->Colors().FColorF.rgb, Rgb(0x0000FF)); }},
      {"menu:PpMGrilla/Color Fila A",
       "",
       [this] { colors_.Answer(TColor(0x00FF00)); },
       {},
       "",
       {},
       [this] { EXPECT_EQ(Grid()->Colors().FColorA.rgb, Rgb(0x00FF00)); }},
      {"menu:PpMGrilla/Color Fila B",
       "",
       [this] { colors_.Answer(TColor(0xFF0000)); },
       {},
       "",
       {},
       [this] { EXPECT_EQ(Grid()->Colors().FColorB.rgb, Rgb(0xFF0000)); }},
      {"menu:PpMGrilla/Desactivar Colores",
       "",
       {},
       {},
       "",
       {},
       [this] {
         // With both row colours the same, the stripes set by the rows above disappear.
         EXPECT_EQ(Grid()->Colors().FColorA.system, GridColor::System::InfoBackground);
         EXPECT_EQ(Grid()->Colors().FColorB.system, GridColor::System::InfoBackground);
       }},
      {"menu:PpMGrilla/Colores Default",
       "",
       {},
       {},
       "",
       {},
       [this] {
         // The defaults replace the colours chosen above: the focus follows the system's highlight
         // and row A is white again.
         EXPECT_EQ(Grid()->Colors().FColorF.system, GridColor::System::Highlight);
         EXPECT_EQ(Grid()->Colors().FColorA.rgb, 0xFFFFFFu);
       }},
      // Filters.
      {"button:TBtnFiltro", "", {}, {}, "PpFiltro", {}, {}},
      {"button:SpFiltroFecha",
       "",
       {},
       {},
       "",
       {},
       [this] { EXPECT_TRUE(form_->findChild<QWidget*>("PnlFecFilt")->isVisible()); }},
      {"button:SpFecFiltr",
       "",
       [this] {
         // The same day goes into both ends of the range. The edits can take the focus because the
         // row before has just shown their panel.
         for (const char* edit : {"EdtFecIfil", "EdtFecFfil"}) {
           auto* date = form_->findChild<QLineEdit*>(edit);
           date->setFocus();
           date->selectAll();
           QTest::keyClicks(date, "14/03/2026");
         }
       },
       {},
       "",
       {},
       [this] {
         // Applying the filter hides its panel again. Two of the three records carry the March
         // date; the January one drops out of the grid but stays in the database, which the delete
         // rows below depend on.
         EXPECT_FALSE(form_->findChild<QWidget*>("PnlFecFilt")->isVisible());
         EXPECT_EQ(GridRows(), 2);  // the rows changed that day
       }},
  };
  // One popup item per grid column selects that column.
  const QAbstractItemModel* m = Grid()->model();
  // The titles come from the grid itself, so the table fits each window's columns. `c` is captured
  // by value, otherwise the checks would not keep their own column number.
  for (int c = 0; c < m->columnCount(); ++c) {
    const QString title = m->headerData(c, Qt::Horizontal).toString();
    rows.push_back({"menu:PpMGrilla/" + title.toStdString(), "", {}, {}, "", {}, [this, c] {
                      EXPECT_EQ(Grid()->currentIndex().column(), c);
                    }});
  }
  // Kept apart so that these rows follow the column rows, which still need records in the grid.
  const std::vector<ControlRow> last = {
      // What deletes, last: on the two rows of the date filter.
      // The group update's dialog closed: nothing changes.
      {"menu:&Edición/Actualizacion en Grupo/Log Registro",
       "",
       {},
       {},
       "TFrmGnUpdate",
       {},
       [this, w] { EXPECT_EQ(StoredText(w, "Otra vez"), "1"); }},
      {"menu:&Edición/Actualizacion en Grupo/Log General",
       "",
       {},
       {},
       "TFrmGnUpdate",
       {},
       [this, w] { EXPECT_EQ(StoredText(w, "Otra vez"), "1"); }},
      {nav(NavigatorButton::Delete),
       "",
       [this, w, before] {
         *before = Stored(w);
         // Queued before the press, because the question is asked while the button is being
         // handled.
         prompt_.Answer(true);  // "Eliminar Registro ?"
       },
       {},
       "",
       {},
       [this, w, before] {
         EXPECT_EQ(LastPrompt(), "Eliminar Registro ?");
         // One record goes: from three stored to two, and from two in the grid to one.
         EXPECT_EQ(Stored(w), *before - 1);
       }},
      {"menu:&Edición/Borrado en Grupo/Log Registro",
       "",
       [this, w, before] {
         *before = Stored(w);
         // Refusing must leave the database as it was, and it also keeps the record that the next
         // row deletes.
         prompt_.Answer(false);  // no, after all
       },
       {},
       "",
       {},
       [this, w, before] { EXPECT_EQ(Stored(w), *before); }},
      {"menu:&Edición/Borrado en Grupo/Log General",
       "",
       [this, w, before] {
         *before = Stored(w) - GridRows();
         // What should remain is worked out before the press, because the grid is empty
         // afterwards: two stored minus one shown leaves 1, the January record outside the filter.
         // A group delete that ignored the filter would leave 0.
         prompt_.Answer(true);
       },
       {},
       "",
       {},
       [this, w, before] {
         EXPECT_EQ(GridRows(), 0);
         EXPECT_EQ(Stored(w), *before);
       }},
  };
  // The order is now complete up to the deletes; the two rows added next change the company and
  // close the window, so nothing that needs the grid's records may follow them.
  rows.insert(rows.end(), last.begin(), last.end());
  rows.push_back({"key:Up on the company combo chooses the company before",
                  "",
                  [this, w, before] {
                    *before = Stored(w);
                    // The combo handles the key only with the focus. The window was opened in
                    // company 2, so one step up is company 1.
                    form_->cmbEmpresa()->setFocus();
                  },
                  [this] { QTest::keyClick(form_->cmbEmpresa(), Qt::Key_Up); },
                  "",
                  {},
                  [this, w, before] {
                    // The grid empties until the user filters; the status panel names the company.
                    EXPECT_EQ(form_->cmbEmpresa()->currentText(), "Andes Servicios S.A.");
                    EXPECT_EQ(form_->StatusPanel("pnlEmpresa")->text(), "ANDES");
                    EXPECT_EQ(GridRows(), 0);
                    // Stored still counts company 2, so this shows that changing the company left
                    // its remaining record alone.
                    EXPECT_EQ(Stored(w), *before);
                  }});
  // Closing offers the colours the popup changed; yes keeps them in textos.ini.
  rows.push_back({"key:Esc closes the window",
                  "",
                  [this] {
                    // Must be the last row, as no window is left to work on afterwards. The answer
                    // is for the question about the grid colours, which is asked because the popup
                    // rows changed them.
                    Activate();
                    prompt_.Answer(true);
                  },
                  [this] { QTest::keyClick(form_.get(), Qt::Key_Escape); },
                  "",
                  {},
                  [this] {
                    EXPECT_FALSE(form_->isVisible());
                    EXPECT_EQ(LastPrompt(),
                              "Desea Guardar La Nueva Configuración de Colores de La Grilla");
                    // The calculator row wrote this file earlier, so its mere existence proves
                    // nothing; the colour entry has to be in it.
                    const std::string ini = ReadAll(TextosIniPath());
                    EXPECT_NE(ini.find("ColorFilaA"), std::string::npos) << ini;
                  }});
  return rows;
}

// Each window is its own test with a freshly seeded database, so the deletes of one table cannot
// affect another.
TEST_P(QZ_SUITE(WindowControlTable), Variables) { RunWindow(kVariables); }
TEST_P(QZ_SUITE(WindowControlTable), Indicators) { RunWindow(kIndicators); }
TEST_P(QZ_SUITE(WindowControlTable), Employees) {
  // Employees with contracts cannot be deleted (the relations test shows that refusal); this
  // table deletes them, so their contracts go first.
  Exec("DELETE FROM NM_CONTR");
  // The contracts removed above are only those SetUp inserted for employee 30; the employee rows
  // the table counts are untouched.
  RunWindow(kEmployees);
}
TEST_P(QZ_SUITE(WindowControlTable), Contracts) { RunWindow(kContracts); }

// The windows are Qt's; their server side is tested over both transports elsewhere.
#define QZ_OVER_BRIDGE(suite) \
  INSTANTIATE_TEST_SUITE_P(Over, suite, ::testing::Values(Transport::Bridge), TransportName)
QZ_OVER_BRIDGE(QZ_SUITE(WindowControlTable));

}  // namespace
}  // namespace quorix::testing

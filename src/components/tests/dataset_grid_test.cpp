// The data grid over a real dataset on the real application server, offscreen: the model
// through every kind of change, the painting by pixels, editing with the keyboard, and links.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "components/ui/q_quorix_dbgrid.h"
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "platform/recording_shell.h"
#include "platform/scripted_prompt.h"
#include "server/database.h"
#include "testing/test_backend.h"
#include "widgets/ui/dataset_model.h"

namespace quorix::testing {
namespace {

// The column order gives the model indexes the tests use: 0 COD_EMPR, 1 COD_EMPL, 2 NOM_EMPL, 3
// APE_EMPL, 4 FEC_NACI. ORDER BY fixes the row numbers as well: code 1001 is row 0.
constexpr const char* kEmployees =
    "SELECT COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, FEC_NACI FROM BI_EMPLE WHERE COD_EMPR = 1 ORDER BY COD_EMPL";

// Puts the grid on top of the whole chain: table rows, server, connection, client dataset. The
// tests start from five employees and compare what the grid shows (Text) with what the table holds
// (Stored).
class GridTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be tested here.
    if (IsSkipped()) return;
    const char* names[] = {"Ana", "Bruno", "Carla", "Diego", "Elena"};
    // Codes run from 1001 to 1005 and the surnames alternate: i = 1 gives 1002, Bruno, Zapata,
    // born 10 February 1981. Zapata thus belongs to Bruno and Diego, which the filter check counts
    // on.
    for (int i = 0; i < 5; ++i)
      Exec(
          "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, FEC_NACI) VALUES (1, ?, ?, ?, ?)",
          {Variant(1001.0 + i), Variant(names[i]), Variant(i % 2 ? "Zapata" : "Alba"),
           Variant(EncodeDate(1980 + i, 1 + i, 10))});
    StartServer();
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1), 0);
    employees_.ProviderName = "DtsPTemporal";
    employees_.SetRemoteServer(&connection_);
    employees_.SetCommandText(kEmployees);
    employees_.SMainTable = "BI_EMPLE";
    employees_.OnReconcileError = SClientDataSet::QuorixReconcileError;
    employees_.Open();
    grid_ = std::make_unique<TQuorixDBgrid>();
    grid_->SetPrompt(&prompt_);
    grid_->SetDataSet(&employees_);
    grid_->resize(640, 260);
  }
  void TearDown() override {
    // The grid goes first because it refers to the dataset, and the dataset closes before the
    // connection it uses. TearDown also runs after a skipped SetUp; resetting a null grid_ does
    // nothing.
    grid_.reset();
    employees_.Close();
    connection_.Close();
    ServerTest::TearDown();
  }
  std::string Text(int row, int column) {
    return grid_->model()->index(row, column).data().toString().toStdString();
  }
  // Reads through its own database handle, not the dataset, so a match shows that the post reached
  // the table. The employee must exist, as the first row is taken with at(0).
  std::string Stored(double employee) {
    return VarToStr(OpenDatabase(target_)
                        ->Query("SELECT NOM_EMPL FROM BI_EMPLE WHERE COD_EMPR = 1 AND COD_EMPL = ?",
                                {Variant(employee)})
                        .rows.at(0)
                        .at(0));
  }
  // The colour at the middle of the left padding of a cell, in the grid's viewport.
  QColor CellColor(const QImage& image, int row, int column) {
    // Two pixels in from the cell's corner, to hit background and not text. The positions are
    // viewport coordinates, so image must be a grab of the viewport.
    const QPoint p(grid_->columnViewportPosition(column) + 2, grid_->rowViewportPosition(row) + 2);
    return image.pixelColor(p);
  }

  // Members are destroyed in reverse order, so the grid goes before the prompt, dataset and
  // connection.
  SDCOMConnection connection_{"DCOMCnction"};
  SClientDataSet employees_{"QryEmple"};
  ScriptedPrompt prompt_;
  std::unique_ptr<TQuorixDBgrid> grid_;
};

TEST_P(GridTest, TheModelFollowsEveryChangeOfTheDatasetRowByRow) {
  DataSetModel& model = grid_->Model();
  // The tester watches the model's signals throughout and aborts the run when they do not match
  // its contents.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  int resets = 0;
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  ASSERT_EQ(model.rowCount(), 5);
  ASSERT_EQ(model.columnCount(), 5);
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "NOM_EMPL");
  EXPECT_EQ(Text(1, 2), "Bruno");

  // Edit, insert and delete are row signals, never a reset.
  employees_.SetRecNo(2);
  // Record numbers start at one: record 2 is Bruno, in model row 1.
  employees_.Edit();
  employees_.FieldByName("NOM_EMPL").SetAsString("Bruna");
  employees_.Post();
  employees_.Append();
  EXPECT_EQ(model.rowCount(), 6);
  employees_.FieldByName("COD_EMPR").SetAsInteger(1);
  employees_.FieldByName("COD_EMPL").SetAsFloat(1010);
  employees_.FieldByName("NOM_EMPL").SetAsString("Fabio");
  employees_.Post();
  employees_.First();
  // Ana goes, so the other rows move up: Bruna to 0, Fabio to 4.
  employees_.Delete();
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(model.rowCount(), 5);
  EXPECT_EQ(Text(0, 2), "Bruna");
  EXPECT_EQ(Stored(1002), "Bruna");
  EXPECT_EQ(Text(4, 2), "Fabio");

  // Sort, filter and requery change everything; the current cell stays on its record.
  employees_.SetRecNo(2);  // Carla
  // Descending names give Fabio, Elena, Diego, Carla, Bruna, so the current record moves from row
  // 1 to row 3.
  grid_->sortByColumn(2, Qt::DescendingOrder);
  EXPECT_EQ(Text(0, 2), "Fabio");
  EXPECT_EQ(grid_->currentIndex().row(), employees_.ActiveRow());
  EXPECT_EQ(Text(grid_->currentIndex().row(), 2), "Carla");
  employees_.SetFilter("APE_EMPL = 'Zapata'");
  employees_.SetFiltered(true);
  // These are Bruna and Diego; Fabio was posted without a surname.
  EXPECT_EQ(model.rowCount(), 2);
  employees_.SetFiltered(false);
  // The statement's own order, by code, would put Bruna on top.
  employees_.Refresh();
  EXPECT_EQ(model.rowCount(), 5);
  EXPECT_EQ(Text(0, 2), "Fabio");  // the sort order stays over a requery
  EXPECT_GT(resets, 0);
}

// A column is as wide as its field's display width and at least as wide as its title, so a
// short code under a long label keeps its title readable.
TEST_P(GridTest, AColumnIsAtLeastAsWideAsItsTitle) {
  employees_.FieldByName("COD_EMPR").SetDisplayLabel("Código de la Empresa del Empleado");
  // The label was changed after the grid had laid itself out; this tells it to do so again.
  employees_.LayoutChanged();
  // Titles are drawn in the header's font, so they are measured with it.
  const QFontMetrics titles = grid_->horizontalHeader()->fontMetrics();
  const int column = 0;  // COD_EMPR, a small integer
  ASSERT_EQ(grid_->model()->headerData(column, Qt::Horizontal).toString(),
            QString::fromUtf8("Código de la Empresa del Empleado"));
  EXPECT_GE(grid_->columnWidth(column),
            titles.horizontalAdvance(QString::fromUtf8("Código de la Empresa del Empleado")));
  // A wide field keeps its own width above a short title.
  const int names = 2;  // NOM_EMPL, 50 characters
  EXPECT_GE(grid_->columnWidth(names), grid_->fontMetrics().averageCharWidth() * 40);
}

TEST_P(GridTest, PaintsOddEvenAndCurrentRowsAndKeepsFixedColumnColours) {
  grid_->show();
  grid_->SetColumnColor("COD_EMPL", GridColor::Rgb(128, 128, 128));
  grid_->setCurrentIndex(grid_->model()->index(2, 2));
  QApplication::processEvents();
  QImage image = grid_->viewport()->grab().toImage();
  const QPalette& p = grid_->palette();
  // Rows 0 and 1 show the two alternating colours, row 2 is current and highlighted, and row 3
  // continues the alternation.
  EXPECT_EQ(CellColor(image, 0, 2), QColor(Qt::white));
  EXPECT_EQ(CellColor(image, 1, 2), p.color(QPalette::ToolTipBase));
  EXPECT_EQ(CellColor(image, 2, 2), p.color(QPalette::Active, QPalette::Highlight));
  EXPECT_EQ(CellColor(image, 3, 2), p.color(QPalette::ToolTipBase));
  // The column's own colour wins over both the alternation and the current row's highlight.
  for (int row : {0, 1, 2}) EXPECT_EQ(CellColor(image, row, 1), QColor(128, 128, 128)) << row;

  // After this call row 0 loses its white and takes the same colour as row 1.
  grid_->EstablecerColores(true, 'G', GridColor{});
  image = grid_->viewport()->grab().toImage();
  EXPECT_EQ(CellColor(image, 0, 2), p.color(QPalette::ToolTipBase));
  EXPECT_EQ(CellColor(image, 1, 2), p.color(QPalette::ToolTipBase));
  grid_->EstablecerColores(false, 'G', GridColor{});
  grid_->EstablecerColores(false, 'A', GridColor::Rgb(0, 200, 0));
  image = grid_->viewport()->grab().toImage();
  EXPECT_EQ(CellColor(image, 0, 2), QColor(0, 200, 0));
  EXPECT_EQ(grid_->model()->headerData(2, Qt::Horizontal).toString(), "NOM_EMPL");
}

TEST_P(GridTest, TypingEditsEnterAndLeavingTheRowPostAndEscapeCancels) {
  grid_->show();
  grid_->setFocus();
  grid_->setCurrentIndex(grid_->model()->index(0, 2));
  QTest::keyClicks(grid_.get(), "Z");  // the first key starts the edit
  QApplication::processEvents();
  EXPECT_EQ(employees_.State(), DataSetState::Edit);
  QWidget* editor = QApplication::focusWidget();
  // A focus still on the grid would mean that no editor opened, and the keys below would go to the
  // wrong widget.
  ASSERT_NE(editor, grid_.get());
  QTest::keyClicks(editor, "oe");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the editor commits and closes through the event loop
  EXPECT_EQ(employees_.State(), DataSetState::Browse);  // Enter posts
  // The name is Zoe and not AnaZoe: the first key replaced the old text.
  EXPECT_EQ(Stored(1001), "Zoe");

  grid_->setCurrentIndex(grid_->model()->index(1, 2));
  QTest::keyClicks(grid_.get(), "Y");
  QTest::keyClicks(QApplication::focusWidget(), "va");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // on to the next cell of the row
  QApplication::processEvents();
  // Tab stays within the record, so nothing is posted yet.
  EXPECT_EQ(employees_.State(), DataSetState::Edit);
  QTest::keyClick(grid_.get(), Qt::Key_Down);  // leaving the row posts it
  EXPECT_EQ(employees_.State(), DataSetState::Browse);
  EXPECT_EQ(Stored(1002), "Yva");

  grid_->setCurrentIndex(grid_->model()->index(2, 2));
  QTest::keyClicks(grid_.get(), "X");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // the editor's text goes
  QApplication::processEvents();
  ASSERT_EQ(employees_.State(), DataSetState::Edit);
  QTest::keyClick(grid_.get(), Qt::Key_Escape);  // and the record's edit
  EXPECT_EQ(employees_.State(), DataSetState::Browse);
  EXPECT_EQ(Text(2, 2), "Carla");
  EXPECT_EQ(Stored(1003), "Carla");
  EXPECT_TRUE(prompt_.History().empty());
}

TEST_P(GridTest, AnEditCancelledElsewhereClosesTheEditorWithoutItsText) {
  grid_->show();
  grid_->setFocus();
  grid_->setCurrentIndex(grid_->model()->index(0, 2));
  QTest::keyClicks(grid_.get(), "W");
  QApplication::processEvents();
  ASSERT_EQ(employees_.State(), DataSetState::Edit);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClicks(QApplication::focusWidget(), "ill");
  employees_.Cancel();  // as the navigator's cancel does
  // A closed editor may remain a child until its deferred deletion runs, so visibility is tested
  // and not existence.
  for (QLineEdit* editor : grid_->viewport()->findChildren<QLineEdit*>())
    EXPECT_FALSE(editor->isVisible()) << editor->text().toStdString();
  // Moving on edits nothing.
  QTest::keyClick(grid_.get(), Qt::Key_Down);
  EXPECT_EQ(employees_.State(), DataSetState::Browse);
  // Had the editor committed its text after all, Will would show up here.
  EXPECT_EQ(Text(0, 2), "Ana");
  EXPECT_EQ(Stored(1001), "Ana");
}

TEST_P(GridTest, DownOnTheLastRowAppendsOnlyWithInsertPermission) {
  grid_->show();
  grid_->setFocus();
  // The first flag permits changing records, the second inserting them.
  grid_->SetPermissions(true, false);
  // Row 4 is the last of five, so Down has no next row to go to.
  grid_->setCurrentIndex(grid_->model()->index(4, 2));
  QTest::keyClick(grid_.get(), Qt::Key_Down);
  EXPECT_EQ(employees_.State(), DataSetState::Browse);
  EXPECT_EQ(grid_->model()->rowCount(), 5);
  // Without the modify letter a cell cannot be edited either.
  grid_->SetPermissions(false, false);
  EXPECT_FALSE(grid_->model()->flags(grid_->model()->index(0, 2)) & Qt::ItemIsEditable);

  grid_->SetPermissions(true, true);
  // With the insert flag the same key now appends, and the new row has index 5.
  QTest::keyClick(grid_.get(), Qt::Key_Down);
  EXPECT_EQ(employees_.State(), DataSetState::Insert);
  EXPECT_EQ(grid_->model()->rowCount(), 6);
  EXPECT_EQ(grid_->currentIndex().row(), 5);
  QTest::keyClick(grid_.get(), Qt::Key_Escape);
  EXPECT_EQ(grid_->model()->rowCount(), 5);
}

TEST_P(GridTest, ARightClickOnALinkedTitleStartsTheLinkedProgram) {
  RecordingShell shell;
  std::vector<std::string> handOffs;
  grid_->SetShell(&shell);
  grid_->SetHandOff([&](const std::string& t) { handOffs.push_back(t); });
  grid_->CrearVinculos({"NOM_EMPL"}, VarArrayOf({Variant("/opt/quorix/qnomina")}));
  grid_->show();
  // Record 3 is Carla, whose name turns up in the program's argument below.
  employees_.SetRecNo(3);
  QHeaderView* header = grid_->horizontalHeader();
  const QPoint title(header->sectionViewportPosition(2) + 5, header->height() / 2);
  QTest::mouseMove(header->viewport(), title);
  QApplication::processEvents();
  // The look of a link comes through the model's header data, so it can be read without pixels;
  // column 1 has no link and is not underlined.
  const QFont linked = grid_->model()->headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>();
  EXPECT_TRUE(linked.underline());
  EXPECT_EQ(grid_->model()->headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
            QColor(0, 0, 255));
  EXPECT_FALSE(
      grid_->model()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().underline());

  QTest::mousePress(header->viewport(), Qt::RightButton, Qt::NoModifier, title);
  ASSERT_EQ(shell.StartedPrograms().size(), 1u);
  EXPECT_EQ(shell.StartedPrograms()[0].program, "/opt/quorix/qnomina");
  // The linked field's name and the current record's value form the condition passed on.
  EXPECT_EQ(shell.StartedPrograms()[0].args,
            std::vector<std::string>{"AND UPPER(NOM_EMPL) = UPPER (Carla)"});
  EXPECT_EQ(handOffs.size(), 1u);
  // A title that is not linked starts nothing.
  QTest::mousePress(header->viewport(), Qt::RightButton, Qt::NoModifier,
                    QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
  EXPECT_EQ(shell.StartedPrograms().size(), 1u);
}

// TEST_P cases run only when instantiated; this does it for the fixture.
QZ_OVER_BOTH_TRANSPORTS(GridTest);

}  // namespace
}  // namespace quorix::testing

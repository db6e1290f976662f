// TQQBE and the button on the offscreen platform: the grid, search, operator insertion from the
// list and the pop-up menu, the date picker, "Limpiar", Enter, the employee page and the saved
// queries.
#include "components/qbe/ui/tqqbe.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "components/qbe/qbe_dialog_controller.h"
#include "components/qbe/tq_sdb_qbe.h"
#include "components/qbe/ui/qbe_button.h"
#include "platform/scripted_prompt.h"
#include "platform/tests/temp_dir.h"

namespace quorix {
namespace {

// Shows the real dialog over a controller and a scripted prompt, then works it through cells,
// keys, mouse, buttons and emitted signals. Most tests change something in a widget and check
// either the cell text or the controller's state, which shows that the two stay in step. Make must
// run before a test touches the dialog, because the fixture creates nothing by itself. The last
// test looks at the tool button alone, with no dataset bound.
QbeDialogSettings Settings() {
  QbeDialogSettings s;
  s.rows = {{"E.COD_EMPL", "Código Empleado", "I", ""},
            {"E.NOM_EMPL", "Nombre", "S", ""},
            {"E.FEC_NACI", "Fecha de Nacimiento", "D", ""}};
  s.tabEmpr = "E";
  return s;
}

class QbeDialogWidget : public ::testing::Test {
 protected:
  // Waiting until the window is exposed matters because later steps grab pixels, send mouse events
  // and ask whether child widgets are visible.
  void Make(QbeDialogSettings settings = Settings()) {
    controller_ = std::make_unique<QbeDialogController>(std::move(settings), prompt_);
    dialog_ = std::make_unique<TQQBE>(*controller_);
    dialog_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
  }
  // Column 1 holds the condition; 0 is the label, 2 the type and 3 the column name.
  QString Cell(int row) const { return dialog_->Grid()->item(row, 1)->text(); }
  // Finds a button by its exact caption, so changing a caption in the dialog fails the tests that
  // press it. ADD_FAILURE is used because the fatal assertions cannot stand in a function that
  // returns a value.
  QPushButton* Button(const QString& text) const {
    for (QPushButton* b : dialog_->findChildren<QPushButton*>())
      if (b->text() == text) return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
  }
  // The darkest pixel of a grid cell.
  int Darkest(int row, int column) const {
    const QImage image = dialog_->Grid()->viewport()->grab().toImage();
    // Shrinking the cell by two pixels on each side keeps grid lines and borders out of the
    // measurement.
    const QRect cell =
        dialog_->Grid()->visualItemRect(dialog_->Grid()->item(row, column)).adjusted(2, 2, -2, -2);
    // 255 is white on the qGray scale, so an area with nothing darker keeps that value.
    int darkest = 255;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
  }

  ScriptedPrompt prompt_;
  // Members are destroyed in reverse order, so the dialog goes before the controller it refers to,
  // and the controller before the prompt.
  std::unique_ptr<QbeDialogController> controller_;
  std::unique_ptr<TQQBE> dialog_;
};

TEST_F(QbeDialogWidget, ShowsTheFourColumnsAndThePlaceholderOfEmptyDateRows) {
  Make();
  QTableWidget* grid = dialog_->Grid();
  ASSERT_EQ(grid->columnCount(), 4);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), TQQBE::kColumns[c]);
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->item(1, 0)->text(), "Nombre");
  EXPECT_EQ(grid->item(1, 2)->text(), "S");
  EXPECT_EQ(grid->item(1, 3)->text(), "E.NOM_EMPL");
  EXPECT_EQ(Cell(2), "yyyy/mm/dd");
  // Both cells now show the same characters, so a difference in darkness comes from the text
  // colour and not from the glyphs.
  grid->item(1, 1)->setText("yyyy/mm/dd");  // some text in an ordinary cell, for comparison
  // The placeholder is drawn lighter than the text of a condition.
  EXPECT_GT(Darkest(2, 1), Darkest(1, 1) + 40);
  EXPECT_EQ(dialog_->OperatorList()->count(), 14);
}

TEST_F(QbeDialogWidget, SearchMovesToTheFirstMatchingRow) {
  Make();
  // Setting the text is enough to move the current row; no key press or button is needed.
  dialog_->SearchBox()->setText("fecha");
  EXPECT_EQ(dialog_->Grid()->currentRow(), 2);
  dialog_->SearchBox()->setText("NOMB");
  EXPECT_EQ(dialog_->Grid()->currentRow(), 1);
}

TEST_F(QbeDialogWidget, TheListReplacesAndTheMenuAppendsTheOperator) {
  Make();
  dialog_->Grid()->setCurrentCell(0, 1);
  dialog_->Grid()->item(0, 1)->setText("5");
  // The signal is emitted directly in place of a user's choice; 3 is the position of ">= " in the
  // operator list.
  emit dialog_->OperatorList()->activated(3);
  EXPECT_EQ(Cell(0), ">= ");
  QList<QAction*> menu = dialog_->GridMenu()->actions();
  // The 14 operators come first, so a menu position equals the operator's position, and entry 14
  // is the submenu with the date formats.
  ASSERT_EQ(menu.size(), 15);
  EXPECT_EQ(menu[14]->text(), "Formato Fecha");
  menu[11]->trigger();
  EXPECT_EQ(Cell(0), ">=  or ");
  // With the cell editor open the code goes into the editor.
  dialog_->Grid()->setCurrentCell(1, 1);
  // The cell is made current before its editor opens, because the editor is then looked up through
  // the current index.
  dialog_->Grid()->editItem(dialog_->Grid()->item(1, 1));
  auto* editor =
      qobject_cast<QLineEdit*>(dialog_->Grid()->indexWidget(dialog_->Grid()->currentIndex()));
  ASSERT_NE(editor, nullptr);
  editor->setText("= 'A'");
  menu[13]->trigger();
  // The operator is added to the text being edited; writing it to the cell would lose it when the
  // editor commits its own text.
  EXPECT_EQ(editor->text(), "= 'A' and ");
  // The date formats: choosing one makes it the placeholder.
  QList<QAction*> formats = menu[14]->menu()->actions();
  ASSERT_EQ(formats.size(), 8);
  formats[1]->trigger();
  EXPECT_EQ(Cell(2), "dd/mm/yyyy");
  EXPECT_EQ(controller_->Row(1).lStValoCampo, "= 'A' and ");  // the editor was committed
}

TEST_F(QbeDialogWidget, TheDatePickerWritesTheChosenDate) {
  Make();
  // A double click on the type cell of a date row opens the picker; the same cell of a text row
  // does not.
  emit dialog_->Grid()->cellDoubleClicked(2, 2);
  ASSERT_TRUE(dialog_->DatePicker()->isVisible());
  emit dialog_->DatePicker()->clicked(QDate(2024, 3, 5));
  EXPECT_EQ(Cell(2), "2024/03/05");
  EXPECT_FALSE(dialog_->DatePicker()->isVisible());
  dialog_->Grid()->item(2, 1)->setText("between");
  dialog_->OpenDatePicker(2);
  emit dialog_->DatePicker()->clicked(QDate(2024, 12, 31));
  // The date joins the operator in quotes, whereas in the empty row above it was written bare.
  EXPECT_EQ(Cell(2), "between '2024/12/31'");
  // The type cell of other rows opens nothing; the column's name goes into the condition.
  emit dialog_->Grid()->cellDoubleClicked(1, 2);
  EXPECT_FALSE(dialog_->DatePicker()->isVisible());
  emit dialog_->Grid()->cellDoubleClicked(1, 3);
  EXPECT_EQ(Cell(1), "E.NOM_EMPL");
}

// With the mouse and the keys: clicking a condition cell leaves it as it is, a double click
// opens its editor, and Delete clears it.
TEST_F(QbeDialogWidget, ClicksOpenTheConditionAndDeleteClearsIt) {
  Make();
  QTableWidget* grid = dialog_->Grid();
  QWidget* cells = grid->viewport();
  const QPoint name = grid->visualItemRect(grid->item(1, 1)).center();
  // Two single clicks must not put anything into the condition; only the real double click below
  // opens the editor.
  QTest::mouseClick(cells, Qt::LeftButton, {}, name);
  QTest::mouseClick(cells, Qt::LeftButton, {}, name);
  EXPECT_EQ(Cell(1), "");
  QTest::mouseDClick(cells, Qt::LeftButton, {}, name);
  auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(1, 1)));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "");
  QTest::keyClicks(editor, "ana%");
  // Tab closes the editor and commits its text, which is why the controller already has it on the
  // next line.
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_EQ(controller_->Row(1).lStValoCampo, "ana%");
  // Back on the cell, its editor closed: Delete empties it; a date row gets its placeholder.
  QTest::mouseClick(cells, Qt::LeftButton, {}, name);
  // The editor has to be gone, or the test would no longer show Delete clearing the cell as a
  // whole.
  ASSERT_EQ(grid->indexWidget(grid->model()->index(1, 1)), nullptr);
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(Cell(1), "");
  EXPECT_EQ(controller_->Row(1).lStValoCampo, "");
  grid->item(2, 1)->setText("2024/01/01");
  QTest::mouseClick(cells, Qt::LeftButton, {}, grid->visualItemRect(grid->item(2, 1)).center());
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(Cell(2), "yyyy/mm/dd");
}

TEST_F(QbeDialogWidget, LimpiarClearsEveryCondition) {
  Make();
  dialog_->Grid()->item(0, 1)->setText("> 5");
  // A date is set as well, because clearing this row must bring back the placeholder and not leave
  // a blank cell.
  dialog_->Grid()->item(2, 1)->setText("2024/01/01");
  Button("Limpiar")->click();
  EXPECT_EQ(Cell(0), "");
  EXPECT_EQ(Cell(2), "yyyy/mm/dd");
}

TEST_F(QbeDialogWidget, EnterAcceptsWithTheConditionText) {
  Make();
  dialog_->Grid()->item(0, 1)->setText("> 3");
  // The label cell is made current so that no condition editor is open and Return goes to the
  // dialog itself.
  dialog_->Grid()->setCurrentCell(0, 0);
  QTest::keyClick(dialog_.get(), Qt::Key_Return);
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(controller_->ConditionText(), " and (E.COD_EMPL > 3)");
}

TEST_F(QbeDialogWidget, EnterInTheCellEditorAcceptsWithWhatWasTyped) {
  Make();
  dialog_->Grid()->setCurrentCell(1, 1);
  dialog_->Grid()->editItem(dialog_->Grid()->item(1, 1));
  auto* editor =
      qobject_cast<QLineEdit*>(dialog_->Grid()->indexWidget(dialog_->Grid()->currentIndex()));
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "ana");
  QTest::keyClick(editor, Qt::Key_Return);
  // Qt's item delegate handles Return in an editor through queued calls, so the events must run
  // before the result is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  // The typed text must be committed before the dialog accepts; otherwise the condition would be
  // built without ana.
  EXPECT_EQ(controller_->ConditionText(), " and UPPER(E.NOM_EMPL) like UPPER('ana')");
}

TEST_F(QbeDialogWidget, RestingirKeepsTheDialogOpen) {
  QbeDialogSettings s = Settings();
  s.restingir = true;
  Make(s);
  // The form is empty, so Return leads to the refusal; the dialog stays visible and the prompt
  // holds just that message.
  QTest::keyClick(dialog_.get(), Qt::Key_Return);
  EXPECT_TRUE(dialog_->isVisible());
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, "Query Restringido a Filtrar Siempre");
}

TEST_F(QbeDialogWidget, TheEmployeePageFollowsTheRules) {
  Make();
  // The default settings do not allow the filter, so the tab at position 1 is hidden.
  EXPECT_FALSE(dialog_->Pages()->isTabVisible(1));
  QbeDialogSettings s = Settings();
  s.permiteFiltro = true;
  s.readsNmContr = true;
  s.filters.personal[0] = "MAR%";
  Make(s);
  EXPECT_TRUE(dialog_->Pages()->isTabVisible(1));
  // Widgets on a tab that is not current report themselves as not visible. The page is brought
  // forward first so that the two checks below tell the grids apart.
  dialog_->Pages()->setCurrentIndex(1);
  EXPECT_FALSE(dialog_->ContractGrid()->isVisible());
  EXPECT_TRUE(dialog_->PersonalGrid()->isVisible());
  EXPECT_EQ(dialog_->PersonalGrid()->rowCount(), 8);
  EXPECT_EQ(dialog_->PersonalGrid()->item(0, 0)->text(), "Nombres");
  EXPECT_EQ(dialog_->PersonalGrid()->item(0, 1)->text(), "MAR%");
  // Column 0 holds the label and column 1 the text. Row numbers match positions in the filter
  // array, so editing row 1 changes personal[1].
  dialog_->PersonalGrid()->item(1, 1)->setText("gómez");
  EXPECT_EQ(controller_->Filters().personal[1], "gómez");
}

TEST_F(QbeDialogWidget, SortButtonsAndSavedQueries) {
  testing_support::TempDir home;
  QbeDialogSettings s = Settings();
  s.savedQueries = home / "TFrmEmpleados";
  Make(s);
  dialog_->Grid()->setCurrentCell(1, 1);
  // The button sorts by the grid's current row and starts with ascending order.
  Button("Ordenar")->click();
  dialog_->Grid()->setCurrentCell(0, 1);
  Button("Ordenar")->click();
  ASSERT_EQ(dialog_->SortList()->count(), 2);
  // The list shows the fields' labels.
  EXPECT_EQ(dialog_->SortList()->item(1)->text(), "Código Empleado - ASC");
  // This button is found by object name. It moves the entry added last, although the test selects
  // nothing in the list.
  dialog_->findChild<QPushButton*>("SortUp")->click();
  EXPECT_EQ(dialog_->SortList()->item(0)->text(), "Código Empleado - ASC");
  // The list shows labels, but the controller keeps column names, which the order by needs.
  EXPECT_EQ(controller_->SortList()[0], "E.COD_EMPL - ASC");
  dialog_->Grid()->item(1, 1)->setText("an%");
  Button("Nueva Consulta")->click();
  ASSERT_EQ(dialog_->QueryList()->count(), 1);
  EXPECT_EQ(dialog_->QueryList()->item(0)->text(), "SQL001");
  // The condition is cleared and a sort entry removed, so what is checked after loading must come
  // from the saved query.
  Button("Limpiar")->click();
  Button("Eliminar Elemento")->click();
  Button("Siguiente Consulta")->click();
  EXPECT_EQ(Cell(1), "an%");
  EXPECT_EQ(dialog_->SortList()->count(), 2);
}

TEST(QbeButton, IsAFlatButtonWithTheHintAndGlyph) {
  TQSDBQbe component;
  QbeButton button(component);
  EXPECT_EQ(button.size(), QSize(28, 28));
  EXPECT_EQ(button.toolTip(), "Query By Example");
  EXPECT_TRUE(button.autoRaise());
  EXPECT_FALSE(button.icon().isNull());
  // ShowDialog is tested only for being set; calling it would need a dialog to run.
  EXPECT_TRUE(static_cast<bool>(component.ShowDialog));
  const QImage glyph = QbeButton::Glyph(true).toImage();
  const QImage disabled = QbeButton::Glyph(false).toImage();
  // QImage compares contents, so the enabled and disabled glyphs must really be drawn differently.
  EXPECT_NE(glyph, disabled);
  button.click();  // no dataset bound: nothing happens
}

}  // namespace
}  // namespace quorix

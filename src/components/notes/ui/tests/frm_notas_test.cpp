// The notes window and the notes button offscreen, on the real server.

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "../../tests/notes_fixture.h"
#include "components/notes/ui/frm_notas.h"
#include "components/notes/ui/notes_pictures.h"
#include "components/notes/ui/notes_priority_box.h"
#include "components/notes/ui/notes_tab_bar.h"
#include "components/notes/ui/tq_notas.h"
#include "data/client_dataset.h"

namespace quorix::testing {
namespace {

// Builds the window on the fixture's own prompt, shell, clock and file dialog, so no Qt message
// box or file dialog blocks a test, and the messages can be read from prompt_.
class NotesWindow : public NotesTest {
 protected:
  std::unique_ptr<TFrmNotas> Window() {
    NotesServices s;
    s.connection = &connection_;
    s.prompt = &prompt_;
    s.shell = &shell_;
    s.clock = &clock_;
    s.fileDialog = &fileDialog_;
    // The lambda reads mail_ when it is called, so a test can change the settings after making the
    // window.
    s.mailSettings = [this] { return mail_; };
    return std::make_unique<TFrmNotas>(nullptr, std::move(s));
  }
};

// Allows a difference of up to 11 in each channel: a red of 203 matches 192 to 214.
bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
         std::abs(a.blue() - b.blue()) < 12;
}

// The two notes on record 101 have different authors, ANA with "U" and LUIS with "G". Both are
// expected in ANA's grid, so this also checks that she sees a note of someone else.
TEST_P(NotesWindow, OpensOnThePagesWithCaptionStatusAndTabsOnTheirColour) {
  AddNote("FRMEMPLE", 1, "ANA", "U", "COD_EMPL", "101", "Revisar contrato");
  AddNote("FRMEMPLE", 2, "LUIS", "G", "COD_EMPL", "101", "Genérica de Luis");
  auto w = Window();
  w->Controller().PGenerarNotas("ANA", "FRMEMPLE", "Empleados", "COD_EMPL", "Identificación",
                                "101");
  w->Start();
  w->show();
  // The window is shown without exec, so the test keeps control and must itself wait until the
  // window is on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  EXPECT_EQ(w->windowTitle(), "Empleados-Identificación-101");
  EXPECT_EQ(w->StatusPanel(0)->text(), "ANA");
  EXPECT_FALSE(w->StatusPanel(2)->text().isEmpty());
  EXPECT_EQ(w->Views()->currentWidget(), w->Pages());
  ASSERT_EQ(w->Pages()->count(), 3);
  EXPECT_EQ(w->Pages()->tabText(0), "Notas");
  EXPECT_EQ(w->Pages()->tabText(1), "Texto");
  EXPECT_EQ(w->Pages()->tabText(2), "Archivos");
  EXPECT_EQ(w->TopicEdit()->text().isEmpty(), false);

  QTabBar* tabs = w->Pages()->tabBar();
  const QImage image = tabs->grab().toImage();
  const QRect second = tabs->tabRect(1);
  // Two pixels in from the bottom right corner avoids the caption, which starts at the top left,
  // and a frame, which runs along the outermost pixels.
  EXPECT_TRUE(
      Near(image.pixelColor(second.right() - 2, second.bottom() - 2), NotesTabBar::Background()))
      << image.pixelColor(second.right() - 2, second.bottom() - 2).name().toStdString();

  // The grid view lists both notes with the Part's columns.
  QTest::mouseClick(w->GridSwitch(), Qt::LeftButton);
  EXPECT_EQ(w->Views()->currentWidget(), w->Grid());
  // An assertion, because the cells read below would not exist with fewer rows.
  ASSERT_EQ(w->Grid()->rowCount(), 2);
  EXPECT_EQ(w->Grid()->horizontalHeaderItem(0)->text(), "Tema");
  EXPECT_EQ(w->Grid()->horizontalHeaderItem(11)->text(), "Nota Cinco");
  QStringList topics{w->Grid()->item(0, 0)->text(), w->Grid()->item(1, 0)->text()};
  // Sorted so that the test does not depend on the order of the notes in the grid.
  topics.sort();
  EXPECT_EQ(topics, (QStringList{"Genérica de Luis", "Revisar contrato"}));
  QTest::mouseClick(w->GridSwitch(), Qt::LeftButton);
  EXPECT_EQ(w->Views()->currentWidget(), w->Pages());
}

// Takes one new note through alerts on, alerts off, a refused save and a good one. The steps build
// on each other, so their order matters. The field and value are empty, so the notes belong to the
// form and not to a record.
TEST_P(NotesWindow, TickingAlertsEnablesTheAlertControlsAndSelectsMedium) {
  auto w = Window();
  w->Controller().PGenerarNotas("ANA", "FRMEMPLE", "Empleados", "", "", "");
  w->Start();
  w->show();
  QTest::mouseClick(w->NavigatorButton(4), Qt::LeftButton);  // insert
  EXPECT_FALSE(w->AlertDateEdit()->isEnabled());
  // A disabled date box is expected to take the window's button colour as its background.
  EXPECT_EQ(w->AlertDateEdit()->palette().color(QPalette::Base),
            w->palette().color(QPalette::Button));
  w->AlertCheck()->click();
  EXPECT_TRUE(w->AlertDateEdit()->isEnabled());
  EXPECT_TRUE(w->PriorityBox()->isEnabled());
  EXPECT_EQ(w->PriorityBox()->currentText(), "Media");
  w->AlertCheck()->click();
  EXPECT_FALSE(w->PriorityBox()->isEnabled());
  // An index of -1 shows that the priority was cleared and not just greyed out.
  EXPECT_EQ(w->PriorityBox()->currentIndex(), -1);

  // Saving without a topic is refused with the Part's message, and the note stays in edit.
  QTest::mouseClick(w->NavigatorButton(7), Qt::LeftButton);
  // Exactly one message, and the assertion guards the access to the first entry below.
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, "No Existe Tema/Objeto de NOTA/ALERTA!!!");
  // The refused note must still be in insert, because the topic typed next goes into that same
  // note.
  EXPECT_EQ(w->Controller().QryNotas().State(), DataSetState::Insert);
  QTest::keyClicks(w->TopicEdit(), "Llamar al proveedor");
  QTest::mouseClick(w->NavigatorButton(7), Qt::LeftButton);
  // Asks the table itself and not the dataset, so the save must have reached the server. The
  // number 1 relies on this test having added no other note.
  EXPECT_EQ(
      CountRows(
          "SELECT COUNT(*) FROM GN_NOTAS WHERE TEM_NOTA = 'Llamar al proveedor' AND RMT_NOTA = 1"),
      1);
}

TEST_P(NotesWindow, ThePriorityBoxDrawsEachPictureAtTheLeftOfItsText) {
  NotesPriorityBox box;
  box.resize(140, 24);
  for (int p = 0; p < 3; ++p) {
    box.setCurrentIndex(p);
    const QImage image = box.grab().toImage();
    bool found = false;
    // Only the left 30 columns are searched, and one pixel near the priority's main colour is
    // enough.
    for (int x = 0; x < 30 && !found; ++x)
      for (int y = 0; y < image.height() && !found; ++y)
        found = Near(image.pixelColor(x, y), PriorityColour(p));
    EXPECT_TRUE(found) << p;
  }
}

// Only record 101 has a note, so moving between 101 and 102 must change the glyph.
TEST_P(NotesWindow, TheButtonShowsWhetherTheCurrentRecordHasNotes) {
  AddNote("FRMEMPLE", 1, "ANA", "U", "COD_EMPL", "101", "del 101");
  TClientDataSet employees;
  // The code is a float here while the note holds the text "101", so the lookup has to match 101.0
  // with that text.
  employees.SetFieldDefs({{"COD_EMPL", FieldType::Float, 0, false, false}});
  employees.CreateDataSet();
  TQNotas button;
  button.Logic().Forma = "FRMEMPLE";
  button.Logic().Campo = "COD_EMPL";
  button.Logic().Usuario = "ANA";
  button.Logic().Servidor = &connection_;
  // From here on the glyph must follow the dataset by itself, as nothing calls the button between
  // the moves below.
  button.Logic().SetDataSet(&employees);
  EXPECT_EQ(button.size(), QSize(28, 28));
  for (double code : {101.0, 102.0}) {
    employees.Append();
    employees.FieldByName("COD_EMPL").SetAsFloat(code);
    employees.Post();
  }
  employees.First();
  EXPECT_EQ(button.property("glyph").toString(), "NOTASB");
  const QImage withNotes = button.grab().toImage();
  employees.Next();
  EXPECT_EQ(button.property("glyph").toString(), "NOTAS");
  // Compares the painted buttons too, since the property alone would not show that the icon
  // changed.
  EXPECT_NE(button.grab().toImage(), withNotes);
  // Expected to be false on 102 although the same form has a note on 101.
  EXPECT_FALSE(button.ExistenNotas());
  button.Logic().SetDataSet(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Over, NotesWindow, ::testing::Values(Transport::Bridge), TransportName);

}  // namespace
}  // namespace quorix::testing

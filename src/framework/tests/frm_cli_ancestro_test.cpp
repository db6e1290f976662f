// The ancestor form's layout services on real widgets, offscreen: the option chooser's results,
// enabling a control tree with colours (by pixels), centring, page tabs and the
// linked-libraries dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "framework/ui/dlg_depend_info.h"
#include "framework/ui/frm_cli_ancestro.h"
#include "platform/scripted_prompt.h"
#include "session/application.h"
#include "widgets/ui/dlg_input_select.h"
#include "widgets/ui/qt_prompt.h"

namespace quorix {
namespace {

// Checks the form's services by their visible effect: returned indices, widget geometry, enabled
// state and grabbed pixels. PropagateEnable, CenterControl and SetPageControlTab are called on the
// class itself, so their tests need only plain widgets. The option tests lend a local prompt to
// the shared Application object and set it back to null at the end, because the prompt dies with
// the test.
TEST(FrmCliAncestro, HasTheAncestorsCaptionSizeAndFont) {
  TFrmCliAncestro form;
  EXPECT_EQ(form.windowTitle(), "FrmCliAncestro");
  EXPECT_EQ(form.size(), QSize(527, 242));
  EXPECT_EQ(form.font().family(), "Tahoma");
  EXPECT_EQ(form.font().pixelSize(), 11);
}

// Clicks a button of the modal dialog once it is shown.
void ClickWhenShown(const char* button, int select = -1) {
  // The zero timer fires only when an event loop runs, here the one the modal dialog starts, so
  // this has to be called before InputOptionSelect blocks. The captures are by value because this
  // function has returned by then.
  QTimer::singleShot(0, [=] {
    auto* dialog = qobject_cast<TDlgInputSelect*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // The default of -1 leaves the dialog's initial choice alone; otherwise the option is picked
    // by its position among the radio buttons.
    if (select >= 0) dialog->Group()->findChildren<QRadioButton*>()[select]->click();
    dialog->findChild<QPushButton*>(button)->click();
  });
}

TEST(InputOptionSelect, ReturnsTheChosenIndexOnOkAndMinusOneOnCancel) {
  QtPrompt prompt;
  Application().SetPrompt(&prompt);
  TFrmCliAncestro form;
  ClickWhenShown("btnOk", 2);
  EXPECT_EQ(form.InputOptionSelect("Exportar", {"Estándar", "Contratos", "Novedades"}, 0), 2);
  // Option 1 is clicked before cancelling, so the -1 shows that a changed choice is dropped too.
  ClickWhenShown("btnCancel", 1);
  EXPECT_EQ(form.InputOptionSelect("Exportar", {"Estándar", "Contratos"}, 0), -1);
  // The starting index 4 lies outside the single option, so no radio button is checked and OK has
  // nothing to return.
  ClickWhenShown("btnOk");
  EXPECT_EQ(form.InputOptionSelect("Exportar", {"Estándar"}, 4), -1);  // nothing chosen
  Application().SetPrompt(nullptr);
}

TEST(InputOptionSelect, GoesThroughTheApplicationsPromptWithTheGroupCaption) {
  ScriptedPrompt prompt;
  Application().SetPrompt(&prompt);
  // The answer is queued before the call, so no dialog opens and no click is needed.
  prompt.AnswerOption(1);
  TFrmCliAncestro form;
  EXPECT_EQ(
      form.InputOptionSelect("Exportar a Excel", {"Estándar", "Contratos"}, 0, "Qué exportar"), 1);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].groupCaption, "Qué exportar");
  EXPECT_EQ(prompt.History()[0].options, (std::vector<std::string>{"Estándar", "Contratos"}));
  Application().SetPrompt(nullptr);
}

// Grabs the whole top window, so the pixel shows what ends up painted there by parents and
// children together. The point is in the coordinates of w and is mapped to those of top.
QColor Pixel(QWidget& top, QWidget* w, QPoint at) {
  const QImage image = top.grab().toImage();
  return image.pixelColor(w->mapTo(&top, at));
}

// Disabling must reach the whole tree, while the colour goes to the frames and the edit but not to
// the label or the button.
TEST(PropagateEnable, ColoursTheControlAndItsWindowedDescendantsOnly) {
  QWidget top;
  top.resize(300, 200);
  auto* panel = new QFrame(&top);
  panel->setGeometry(0, 0, 300, 200);
  auto* inner = new QFrame(panel);
  inner->setGeometry(150, 10, 140, 80);
  auto* edit = new QLineEdit(inner);
  edit->setGeometry(10, 10, 100, 30);
  auto* label = new QLabel("Nombre", panel);
  label->setGeometry(10, 150, 80, 20);
  auto* button = new QPushButton("Aceptar", panel);
  button->setGeometry(10, 100, 80, 30);
  // Copied before the call so that the button's colour can be compared afterwards.
  const QPalette buttonPalette = button->palette();
  top.show();

  // TColor keeps red in its low byte, so 0x0000FF is red and not blue.
  const TColor red = 0x0000FF, green = 0x00FF00;
  TFrmCliAncestro::PropagateEnable(panel, false, green, red);
  for (QWidget* w : std::initializer_list<QWidget*>{panel, inner, edit, label, button})
    EXPECT_FALSE(w->isEnabled());
  EXPECT_EQ(Pixel(top, panel, {5, 5}), QColor(255, 0, 0));
  // The edit covers x 10 to 109 and y 10 to 39 of inner, so this point shows the frame's own
  // background.
  EXPECT_EQ(Pixel(top, inner, {130, 70}), QColor(255, 0, 0));
  EXPECT_EQ(Pixel(top, edit, {50, 15}), QColor(255, 0, 0));
  EXPECT_FALSE(label->autoFillBackground());
  EXPECT_FALSE(button->autoFillBackground());
  EXPECT_EQ(button->palette().color(QPalette::Button), buttonPalette.color(QPalette::Button));

  // The overload for a list of controls; enabling uses the first colour, so the clDefault given
  // for the disabled state plays no part here.
  TFrmCliAncestro::PropagateEnable(std::vector<QWidget*>{panel}, true, green, clDefault);
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(label->isEnabled());
  EXPECT_EQ(Pixel(top, panel, {5, 5}), QColor(0, 255, 0));
  // clDefault leaves the colour as it was.
  TFrmCliAncestro::PropagateEnable(panel, false, green, clDefault);
  EXPECT_EQ(Pixel(top, panel, {5, 5}), QColor(0, 255, 0));
}

TEST(CenterControl, CentresHorizontallyAndOptionallyVertically) {
  QWidget parent;
  parent.resize(527, 242);
  auto* child = new QWidget(&parent);
  child->setGeometry(3, 7, 100, 51);
  // With the last argument false the top stays at 7. The left edge is 527/2 - 100/2 = 263 - 50 =
  // 213 in whole numbers.
  TFrmCliAncestro::CenterControl(child, &parent, false);
  EXPECT_EQ(child->pos(), QPoint(213, 7));
  // Each size is halved before subtracting: 121 - 25 = 96, whereas (242 - 51) / 2 would give 95.
  TFrmCliAncestro::CenterControl(child, &parent, true);
  EXPECT_EQ(child->pos(), QPoint(213, 96));
}

TEST(SetPageControlTab, HidesTheTabsAndShowsTheActiveOne) {
  QTabWidget tabs;
  for (const char* t : {"General", "Contrato", "Novedades"}) tabs.addTab(new QWidget, t);
  TFrmCliAncestro::SetPageControlTab(&tabs, 1, true, true);
  EXPECT_EQ(tabs.currentIndex(), 1);
  EXPECT_FALSE(tabs.isTabVisible(0));
  EXPECT_TRUE(tabs.isTabVisible(1));
  EXPECT_FALSE(tabs.isTabVisible(2));
  // There is no page 9, so page 1 stays current; with the last argument false its tab is hidden as
  // well.
  TFrmCliAncestro::SetPageControlTab(&tabs, 9, false, false);
  EXPECT_EQ(tabs.currentIndex(), 1);
  EXPECT_FALSE(tabs.isTabVisible(1));
}

TEST(DependInfo, ListsTheLoadedLibrariesWithVersionsAndPaths) {
  TDlgDependInfo dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Librerías Vinculadas");
  QTableWidget* table = dialog.Table();
  bool foundQt = false;
  // Matches by prefix because the library's file name goes on with version numbers. The flag makes
  // the test fail if no row matches, when the checks inside the loop would never run.
  for (int row = 0; row < table->rowCount(); ++row)
    if (table->item(row, 0)->text().startsWith("libQt6Widgets.so")) {
      foundQt = true;
      EXPECT_TRUE(table->item(row, 1)->text().startsWith("6."))
          << table->item(row, 1)->text().toStdString();
      EXPECT_TRUE(table->item(row, 2)->text().startsWith("/"));
    }
  EXPECT_TRUE(foundQt);
}

}  // namespace
}  // namespace quorix

// Query by example in a real maintenance window on the real application server, worked with the
// mouse and the keys: a date condition typed as the session writes dates and an order chosen in
// the dialog reach the grid, the query is saved with "Nueva Consulta", and after the window is
// closed and opened again it is picked from "Historial Consultas" and from the saved-filter
// drop-down.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <type_traits>

#include "components/qbe/ui/qbe_button.h"
#include "components/qbe/ui/tqqbe.h"
#include "components/ui/q_quorix_dbgrid.h"
#include "data/dcom_connection.h"
#include "framework/logic/window_definitions.h"
#include "framework/ui/frm_defined_window.h"
#include "platform/scripted_prompt.h"
#include "server/database.h"
#include "server/demo_data.h"
#include "session/application.h"
#include "testing/test_backend.h"
#include "testing/test_home.h"

namespace quorix::testing {
namespace {

// The control of the dialog captioned `text`.
template <class Control>
Control* Find(QWidget* in, const char* text) {
  for (Control* c : in->findChildren<Control*>()) {
    if constexpr (std::is_same_v<Control, QGroupBox>) {
      if (c->title() == text) return c;
    } else if (c->text() == text) {
      return c;
    }
  }
  ADD_FAILURE() << "no control " << text;
  return nullptr;
}
QPushButton* Button(QWidget* in, const char* text) { return Find<QPushButton>(in, text); }

// The row of the dialog's grid whose description is `label`, -1 when none.
int RowOf(QTableWidget* grid, const char* label) {
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, 0)->text() == QString::fromUtf8(label)) return r;
  return -1;
}

void Click(QWidget* cells, const QRect& at) {
  QTest::mouseClick(cells, Qt::LeftButton, {}, at.center());
}

class QZ_SUITE(MasterSavedQueries) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    home_.emplace("qz-saved-queries");
    SeedDemoData(TestSettings());
    GrantTestRights();
    Application().Reset();
    Application().SetPrompt(&prompt_);
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1, &answer_, &error), 0)
        << error;
    // What the database itself gives: the names of those born after 1 January 2000, by name
    // from Z to A.
    for (const auto& row : Rows(connection_.AppServer(),
                                "SELECT NOM_EMPL FROM BI_EMPLE WHERE COD_EMPR = 1 AND FEC_NACI > "
                                "'2000-01-01 00:00:00' ORDER BY NOM_EMPL DESC"))
      bornAfter2000_.push_back(QString::fromStdString(row.at(0).AsString()));
  }
  void TearDown() override {
    form_.reset();
    connection_.Close();
    home_.reset();
    ServerTest::TearDown();
  }
  TfrmDefinedWindow& Open() {
    form_ = std::make_unique<TfrmDefinedWindow>(*FindWindowDefinition("frmBiEmple"));
    form_->IniciarSobre(connection_, answer_, "ANA", "1", "", "BRIDGE");
    form_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    return *form_;
  }
  // Presses the window's query button and works its dialog with `steps` while it is open; a
  // dialog the steps leave open is cancelled.
  void UseQuery(const std::function<void(TQQBE&)>& steps) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TQQBE*>(QApplication::activeModalWidget());
      if (!dialog) return;
      // The desktop activates a new dialog; the offscreen platform is told to.
      QApplication::setActiveWindow(dialog);
      dialog->activateWindow();
      if (!QTest::qWaitForWindowActive(dialog)) return;
      shown = true;
      steps(*dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    // Pressed from the keyboard: the dialog's mouse clicks then are not nested in a click.
    auto* button = form_->findChild<QbeButton*>("DBQbe1");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_TRUE(shown);
  }
  // The grid's texts of a column, by its title.
  std::vector<QString> Column(const QString& title) {
    const QAbstractItemModel* model = form_->DBGFrm()->model();
    std::vector<QString> out;
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal).toString() == title)
        for (int r = 0; r < model->rowCount(); ++r)
          out.push_back(model->index(r, c).data().toString());
    return out;
  }

  std::optional<testing_support::TestHome> home_;
  ScriptedPrompt prompt_;
  SDCOMConnection connection_;
  Variant answer_;
  std::unique_ptr<TfrmDefinedWindow> form_;
  std::vector<QString> bornAfter2000_;
};

TEST_P(QZ_SUITE(MasterSavedQueries), AQuerySavedInTheWindowComesBackInHistoryAndInTheDropDown) {
  ASSERT_GT(bornAfter2000_.size(), 1u);
  Open();
  ASSERT_GT(Column("Nombres").size(), bornAfter2000_.size());

  // A date condition in the session's format, the order "Nombres" descending, saved, accepted.
  UseQuery([](TQQBE& dialog) {
    QTableWidget* grid = dialog.Grid();
    QWidget* cells = grid->viewport();
    const int born = RowOf(grid, "Fecha de Nacimiento");
    ASSERT_GE(born, 0);
    EXPECT_EQ(grid->item(born, 1)->text(), "dd/mm/yyyy");
    grid->scrollToItem(grid->item(born, 1));
    // A double click: the first click, then the second (QTest's double click alone is only the
    // second).
    const QRect cell = grid->visualItemRect(grid->item(born, 1));
    Click(cells, cell);
    QTest::mouseDClick(cells, Qt::LeftButton, {}, cell.center());
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(born, 1)));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "> 01/01/2000");
    const int name = RowOf(grid, "Nombres");
    ASSERT_GE(name, 0);
    Click(cells, grid->visualItemRect(grid->item(name, 0)));
    QRadioButton* desc = Find<QRadioButton>(&dialog, "Desc");
    QTest::mouseClick(desc, Qt::LeftButton, {}, QPoint(6, desc->height() / 2));  // its circle
    QTest::mouseClick(Button(&dialog, "Ordenar"), Qt::LeftButton);
    ASSERT_EQ(dialog.SortList()->count(), 1);
    EXPECT_EQ(dialog.SortList()->item(0)->text(), "Nombres - DESC");
    EXPECT_TRUE(Find<QGroupBox>(&dialog, "Historial Consultas")->isEnabled());
    QTest::mouseClick(Button(&dialog, "Nueva Consulta"), Qt::LeftButton);
    ASSERT_EQ(dialog.QueryList()->count(), 1);
    EXPECT_EQ(dialog.QueryList()->item(0)->text(), "SQL001");
    QTest::mouseClick(Button(&dialog, "Aceptar"), Qt::LeftButton);
  });
  EXPECT_TRUE(prompt_.History().empty()) << prompt_.History().front().text;
  EXPECT_EQ(Column("Nombres"), bornAfter2000_);
  const std::filesystem::path saved =
      std::filesystem::path(home_->Path()) / "Consultas" / "TfrmBiEmple" / "SQL001.qqb";
  EXPECT_TRUE(std::filesystem::exists(saved));

  // The window closed and opened again shows every employee; the saved query brings back the
  // condition and the order.
  form_->close();
  form_.reset();
  Open();
  ASSERT_GT(Column("Nombres").size(), bornAfter2000_.size());
  UseQuery([](TQQBE& dialog) {
    QListWidget* queries = dialog.QueryList();
    EXPECT_TRUE(Find<QGroupBox>(&dialog, "Historial Consultas")->isEnabled());
    ASSERT_EQ(queries->count(), 1);
    Click(queries->viewport(), queries->visualItemRect(queries->item(0)));
    const int born = RowOf(dialog.Grid(), "Fecha de Nacimiento");
    ASSERT_GE(born, 0);
    EXPECT_EQ(dialog.Grid()->item(born, 1)->text(), "> 01/01/2000");
    ASSERT_EQ(dialog.SortList()->count(), 1);
    EXPECT_EQ(dialog.SortList()->item(0)->text(), "Nombres - DESC");
    QTest::mouseClick(Button(&dialog, "Aceptar"), Qt::LeftButton);
  });
  EXPECT_EQ(Column("Nombres"), bornAfter2000_);

  // The saved-filter drop-down of the window lists it and applies it.
  form_->close();
  form_.reset();
  Open();
  auto* filter = form_->findChild<QToolButton*>("TBtnFiltro");
  ASSERT_NE(filter, nullptr);
  QMenu* menu = filter->menu();
  ASSERT_NE(menu, nullptr);
  menu->popup(filter->mapToGlobal(QPoint(0, filter->height())));
  ASSERT_TRUE(menu->isVisible());
  ASSERT_EQ(menu->actions().size(), 1);
  QAction* item = menu->actions().at(0);
  EXPECT_EQ(item->text(), "SQL001");
  Application().OnException = nullptr;  // a failure shows its own text
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  EXPECT_EQ(Column("Nombres"), bornAfter2000_);
  EXPECT_TRUE(prompt_.History().empty()) << prompt_.History().front().text;
}

#define QZ_OVER_BRIDGE(suite) \
  INSTANTIATE_TEST_SUITE_P(Over, suite, ::testing::Values(Transport::Bridge), TransportName)
QZ_OVER_BRIDGE(QZ_SUITE(MasterSavedQueries));

}  // namespace
}  // namespace quorix::testing

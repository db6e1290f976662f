// The web graph launch and the comparison chart on the real application server (in-process
// bridge, SQLite demo database), launched into a recording shell.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QStackedBarSeries>
#include <QTest>
#include <QTimer>

#include "panel/ui/chart_panel_link.h"
#include "panel/ui/compara_window.h"
#include "panel/ui/frm_zelmi.h"
#include "panel/ui/panel_grid.h"
#include "panel_server_fixture.h"
#include "platform/error.h"
#include "platform/recording_shell.h"
#include "platform/scripted_prompt.h"
#include "platform/text.h"
#include "platform/url_scramble.h"
#include "server/database.h"
#include "server/demo_data.h"
#include "widgets/ui/qx_cmb_codigo.h"
#include "widgets/ui/xp_button.h"

namespace quorix {
namespace {

using testing::PanelServer;

// Start of the address the demo database is expected to register for QCardo; the tests compare it
// literally, so it must follow the demo data.
const char* const kDemoAddress = "http://127.0.0.1:8211/qcardo/indicadores?K=";

// The unscrambled parameter of an opened address: the server's sign-in token, then what the
// panel added.
std::string Parameter(const std::string& opened) {
  // Cuts by the prefix length without checking the prefix itself, so an address shorter than it
  // would make substr throw.
  return DesencriptarURL(opened.substr(std::string(kDemoAddress).size()));
}

// Gives each test its own server and session plus a shell that records launches instead of
// performing them. Tests change the registered launch text directly in the database and then look
// at what the shell recorded.
class ChartsOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<PanelServer>();
    session_ = server_->Open(1);
  }

  // Takes the user and password from the demo defaults, so the sign-in data matches the seeded
  // database; company "1" is the one SetUp opens.
  SesionGrafica Sesion() const {
    const DemoOptions demo;
    return {demo.user, demo.password, "1", "C"};
  }
  IAppServer& Server() { return session_.dtm->DCOMCnction().AppServer(); }
  void SetLaunchText(const std::string& text) {
    // Writes through a separate connection to the server's database file, so the next launch
    // request has to read the new text from there.
    OpenDatabase(server_->Path())
        ->Execute("UPDATE GN_PROGR SET RUT_PROG = ? WHERE COD_PROG = 'QCardo'", {Variant(text)});
  }

  // Declaration order matters: members are destroyed in reverse, so the session goes before the
  // server it was opened on.
  std::unique_ptr<PanelServer> server_;
  PanelServer::Session session_;
  RecordingShell shell_;
};

// Checks the web branch: one address opened, no program started, and the selection present only
// after unscrambling.
TEST_F(ChartsOnServer, TheRegisteredAddressOpensWithTheSelectionScrambled) {
  xpBtnGrafClick(Server(), Sesion(), "IND_ROTA", shell_);
  ASSERT_EQ(shell_.Opened().size(), 1u);
  const std::string& opened = shell_.Opened()[0];
  ASSERT_EQ(opened.substr(0, std::string(kDemoAddress).size()), kDemoAddress);
  EXPECT_EQ(Parameter(opened).rfind("QZT=", 0), 0u);
  // Compares everything from the first "&" to the end, so the selection must be the last thing
  // added, wrapped in quotes and led by "SQL".
  EXPECT_EQ(Parameter(opened).substr(Parameter(opened).find('&')), "&\"SQLIND_ROTA\"");
  EXPECT_TRUE(shell_.StartedPrograms().empty());
}

TEST_F(ChartsOnServer, ARegisteredCommandStartsAsAProgram) {
  SetLaunchText("/opt/quorix/qcardo/QCardo");
  xpBtnGrafClick(Server(), Sesion(), "IND_ROTA", shell_);
  ASSERT_EQ(shell_.StartedPrograms().size(), 1u);
  // A program gets the selection as one plain argument led by "(", not as the scrambled parameter
  // an address carries.
  EXPECT_EQ(shell_.StartedPrograms()[0],
            (RecordingShell::Started{"/opt/quorix/qcardo/QCardo", {"(IND_ROTA"}}));
  EXPECT_TRUE(shell_.Opened().empty());
}

// With the row deleted the server has no launch text to give, and the error must come before the
// shell is used.
TEST_F(ChartsOnServer, AnUnregisteredProgramIsAnErrorAndNothingStarts) {
  OpenDatabase(server_->Path())->Execute("DELETE FROM GN_PROGR WHERE COD_PROG = 'QCardo'");
  EXPECT_THROW(xpBtnGrafClick(Server(), Sesion(), "X", shell_), Error);
  EXPECT_TRUE(shell_.Opened().empty());
  EXPECT_TRUE(shell_.StartedPrograms().empty());
}

// The panel window on the demo company, with its chart buttons wired.
class PanelWithCharts : public ChartsOnServer {
 protected:
  // The company is added and selected before the window is shown, and the events are then
  // processed so that the grid can fill before its rows are counted.
  void SetUp() override {
    ChartsOnServer::SetUp();
    panel_ = std::make_unique<TFrmZelmi>(*session_.source);
    panel_->SetPrompt(&prompt_);
    panel_->CBEmpresas()->AddItem("Andes Servicios S.A.", "1");
    panel_->CBEmpresas()->setCurrentIndex(0);
    GraficasSesion sesion;
    // The link gets functions rather than values, so server and session data are fetched when
    // called; they capture the fixture, which outlives the panel.
    sesion.servidor = [this]() -> IAppServer& { return Server(); };
    sesion.sesion = [this] { return Sesion(); };
    sesion.shell = &shell_;
    sesion.prompt = &prompt_;
    ConectarGraficas(*panel_, sesion);
    panel_->show();
    QCoreApplication::processEvents();
    // The row count includes the header, so more than 3 means at least three data rows.
    ASSERT_GT(panel_->SGVaria()->RowCount(), 3);
  }
  void TearDown() override { panel_->close(); }

  // The first data row (1-based) of the type.
  int FirstRow(char tipo) const {
    // Starts at 1 to skip the header and reads the type from the first letter of column 0. Returns
    // -1 when no row matches, which callers assert against.
    for (int r = 1; r < panel_->SGVaria()->RowCount(); ++r) {
      if (panel_->SGVaria()->Cells(0, r).startsWith(QLatin1Char(tipo))) return r;
    }
    return -1;
  }

  // Declared before the panel, which keeps a pointer to it, so the prompt is destroyed after the
  // panel.
  ScriptedPrompt prompt_;
  std::unique_ptr<TFrmZelmi> panel_;
};

TEST_F(PanelWithCharts, VerIndicadoresPassesTheSelectedIndicatorsCode) {
  const int row = FirstRow('I');
  ASSERT_GT(row, 0);
  // FirstRow counts the header as row 0, while setCurrentCell and FArDatos count data rows from 0:
  // grid row 4 is element 3.
  panel_->SGVaria()->setCurrentCell(row - 1, 0);
  ASSERT_TRUE(panel_->xpBtnGraf()->isEnabled());
  const std::string code = panel_->Logica().Modelo().FArDatos()[row - 1].CodIndi;
  QTest::mouseClick(panel_->xpBtnGraf(), Qt::LeftButton);
  ASSERT_EQ(shell_.Opened().size(), 1u);
  const std::string parameter = Parameter(shell_.Opened()[0]);
  EXPECT_EQ(parameter.substr(parameter.find('&')), "&\"SQL" + code + "\"");
  // A failing server call is shown, and nothing is started.
  OpenDatabase(server_->Path())->Execute("DELETE FROM GN_PROGR WHERE COD_PROG = 'QCardo'");
  QTest::mouseClick(panel_->xpBtnGraf(), Qt::LeftButton);
  // The count is still 1 from the first click, which shows that the failed second one opened
  // nothing.
  EXPECT_EQ(shell_.Opened().size(), 1u);
  ASSERT_FALSE(prompt_.History().empty());
  EXPECT_NE(prompt_.History().back().text.find("QCardo"), std::string::npos);
}

TEST_F(PanelWithCharts, CompararChartsTheTickedRows) {
  const int v = FirstRow('V'), i = FirstRow('I');
  ASSERT_GT(v, 0);
  ASSERT_GT(i, 0);
  // Simulates releasing the mouse on column 8, the check column, once for a variable and once for
  // an indicator, so both types end up in one chart.
  panel_->SGVariaMouseUp(8, v);
  panel_->SGVariaMouseUp(8, i);
  ASSERT_TRUE(panel_->xpBtnComparar()->isEnabled());
  const auto& datos = panel_->Logica().Modelo().FArDatos();
  // The chart follows grid order, not ticking order: if the variable is in row 4 and the indicator
  // in row 2, elements 1 and 3 are expected in that order.
  const QStringList expected = {QString::fromStdString(datos[std::min(v, i) - 1].NomIndi),
                                QString::fromStdString(datos[std::max(v, i) - 1].NomIndi)};
  QStringList charted;
  bool opened = false;
  // Queued before the click because the modal chart window holds the click until it closes; the
  // timer fires inside that window's event loop, where it can be inspected.
  QTimer::singleShot(0, [&] {
    auto* compara = qobject_cast<TFrmCompara*>(QApplication::activeModalWidget());
    if (compara) {
      opened = true;
      auto* bars = qobject_cast<QStackedBarSeries*>(compara->CGraf()->series().value(0));
      if (bars) {
        for (QBarSet* set : bars->barSets()) charted << set->label();
      }
      // Carries out pending deleteLater calls first, so the saved picture does not show widgets
      // that are already on their way out.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      compara->grab().save(QStringLiteral("/tmp/chart_panel.png"));
      compara->close();
    } else if (QWidget* modal = QApplication::activeModalWidget()) {
      // Closes any other modal window too; otherwise the click would never return and the test
      // would hang instead of failing on `opened`.
      modal->close();
    }
  });
  QTest::mouseClick(panel_->xpBtnComparar(), Qt::LeftButton);
  EXPECT_TRUE(opened);
  EXPECT_EQ(charted, expected);
}

TEST_F(PanelWithCharts, VerIndicadoresSaysWhenThePanelShowsTheOnlineValues) {
  // Switches to the online values before a row is selected, since rewriting the grid could change
  // the selection. The launch must then end in ";L", inside the closing quote.
  QTest::mouseClick(panel_->xpBtnOnLine(), Qt::LeftButton);
  ASSERT_TRUE(panel_->Logica().OnLine());
  const int row = FirstRow('I');
  ASSERT_GT(row, 0);
  panel_->SGVaria()->setCurrentCell(row - 1, 0);
  const std::string code = panel_->Logica().Modelo().FArDatos()[row - 1].CodIndi;
  QTest::mouseClick(panel_->xpBtnGraf(), Qt::LeftButton);
  ASSERT_EQ(shell_.Opened().size(), 1u);
  const std::string parameter = Parameter(shell_.Opened()[0]);
  EXPECT_EQ(parameter.substr(parameter.find('&')), "&\"SQL" + Trim(code) + ";L\"");
}

}  // namespace
}  // namespace quorix

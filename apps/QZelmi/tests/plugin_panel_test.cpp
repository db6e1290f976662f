// The panel the plug-in opens from the menu in online mode, driven as a person drives it (keys on
// the company box, clicks on the buttons), on the in-process server and on the network server (on
// PostgreSQL in the "postgres" build). What it shows is compared, row by row and cell by cell,
// with the grid that `qz panel` computes for the same database and date: the panel controller
// over the engine's data module, in a session of its own logged in to that company.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <set>

#include "panel/logic/dtm_zelmi_source.h"
#include "panel/logic/panel_controller.h"
#include "panel/logic/panel_rules.h"
#include "panel/tests/fake_panel_source.h"
#include "platform/date_time.h"
#include "plugin_host.h"
#include "server/demo_data.h"
#include "server/listener.h"
#include "session/application.h"
#include "session/hand_offs.h"
#include "testing/control_table.h"
#include "testing/session_home.h"
#include "testing/test_backend.h"

namespace quorix::testing_support {
namespace {

using quorix::testing::Transport;
using quorix::testing::TransportName;
using Filas = std::multiset<FilaGrilla>;

// The data rows of the panel's grid, as texts.
Filas GridRows(QDialog& panel) {
  auto* grid = panel.findChild<QTableWidget*>();
  Filas rows;
  for (int r = 0; r < grid->rowCount(); ++r) {
    FilaGrilla f;
    for (int c = 0; c < grid->columnCount() && c < 10; ++c)
      f[static_cast<size_t>(c)] = grid->item(r, c) ? grid->item(r, c)->text().toStdString() : "";
    rows.insert(f);
  }
  return rows;
}

// The panel has loaded its grid and no load runs.
bool Loaded(QDialog& panel) {
  auto* grid = panel.findChild<QTableWidget*>();
  auto* progress = panel.findChild<QProgressBar*>("PBCarga");
  return grid && progress && grid->rowCount() > 0 && !progress->isVisible();
}

// A left click in the middle of the panel's widget `name`.
void Click(QDialog& panel, const char* name) {
  auto* widget = panel.findChild<QWidget*>(name);
  ASSERT_NE(widget, nullptr) << name;
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// The demo database behind the server of the fixture: a SQLite file, which the plug-in's
// in-process server opens too, or a PostgreSQL database (the "postgres" build), which the
// plug-in reaches through the network server only.
class QZ_SUITE(PluginPanel) : public quorix::testing::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    StartDemoServer();
    if (GetParam() == Transport::Bridge) {
      ::setenv("QUORIX_DB", target_.c_str(), 1);
      std::ofstream(home_.Path() / "appserver.ini", std::ios::app)
          << "as_of = " << FormatIso(DemoAnchorDate()) << "\n";
    } else {
      ListenerOptions options;
      options.port = 0;
      listener_ = std::make_unique<Listener>(*server_, options);
      port_ = listener_->Start();
    }
  }
  void TearDown() override {
    ::unsetenv("QUORIX_DB");
    ServerTest::TearDown();
  }

  // The grid `qz panel --company N [--online]` prints for the demo user, as rows of texts: the
  // panel controller over the engine's data module, logged in to that company.
  Filas Expected(int company, bool online) {
    TApplication app;
    app.SetTag(company);
    const std::string user = DemoOptions().user;
    TDtmZelmi dtm(SessionReaders{[&app] { return app.Tag(); }, [user] { return user; }});
    dtm.DCOMCnction().SetTransport([this](const SDCOMConnection&) { return Connect(); });
    std::string error;
    EXPECT_EQ(Login(dtm.DCOMCnction().AppServer(), user, DemoOptions().password, company, nullptr,
                    &error),
              0)
        << error;
    DtmZelmiPanelSource source(dtm, app, "QZelmi", [online](int index) {
      return index == 4 && online ? std::string("ONLINE") : std::string();
    });
    quorix::testing::RecordingView view;
    PanelController panel(source, view);
    panel.FormShow();
    panel.FormClose();
    return Filas(view.filas.begin(), view.filas.end());
  }

  // Opens the panel from the menu in company 1 and hands it to `drive` once it has loaded.
  void OpenPanel(const std::function<void(QDialog&)>& drive) {
    const bool network = GetParam() == Transport::Network;
    const std::string launch = "1DSSSSSSSSS" + std::to_string(WriteHandOffs("QZelmi", "DEMO"));
    bool driving = false, driven = false;
    host_.OnWindow = [&](QDialog& panel) {
      // The loads process events: the host's turns inside them wait.
      if (driving || !Loaded(panel)) return false;
      if (!driven) {
        driving = true;
        drive(panel);
        driving = false;
        driven = true;
      }
      return true;
    };
    host_.LoadW({"QZelmi", network ? "DCOM" : "BRIDGE", "menu",
                 network ? "127.0.0.1:" + std::to_string(port_) : "localhost", "DEMO",
                 DemoOptions().password, launch, "", "1.0;2024-12-01"});
    host_.Unload();
    EXPECT_TRUE(driven);
    EXPECT_TRUE(host_.Messages().empty()) << host_.Messages().front();
  }

  SessionHome home_;
  PluginHost host_;
};

// Choosing another company in the company box shows that company's figures, the same as a
// panel opened in it; "Refrescar" recalculates them and shows them again; choosing the first
// company again shows its own figures, not the other's under its name.
TEST_P(QZ_SUITE(PluginPanel), ChoosingAnotherCompanyShowsItsFigures) {
  const Filas first = Expected(1, true), second = Expected(2, true);
  ASSERT_NE(first, second);
  Filas shown, changed, refreshed, back;
  std::string company;
  OpenPanel([&](QDialog& panel) {
    shown = GridRows(panel);
    auto* box = panel.findChild<QComboBox*>("CBEmpresas");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    company = box->currentText().toStdString();
    changed = GridRows(panel);
    Click(panel, "xpButton2");
    refreshed = GridRows(panel);
    QTest::keyClick(box, Qt::Key_Up);
    back = GridRows(panel);
  });
  EXPECT_EQ(shown, first);
  EXPECT_EQ(company, "Pacífico Logística S.A.S.");
  EXPECT_EQ(changed, second);
  EXPECT_EQ(refreshed, second);
  EXPECT_EQ(back, first);
}

// "Historicos" shows the history values, "En Linea" recalculates and shows the online ones, and
// the top bar says which the grid holds.
TEST_P(QZ_SUITE(PluginPanel), TheModeButtonShowsTheHistoryThenTheOnlineValues) {
  const Filas online = Expected(2, true), history = Expected(2, false);
  ASSERT_NE(online, history);
  Filas historyShown, onlineShown;
  std::vector<std::string> said;
  OpenPanel([&](QDialog& panel) {
    auto* label = panel.findChild<QLabel*>("LblValores");
    said.push_back(label->text().toStdString());
    QTest::keyClick(panel.findChild<QComboBox*>("CBEmpresas"), Qt::Key_Down);
    Click(panel, "xpBtnOnLine");
    said.push_back(label->text().toStdString());
    historyShown = GridRows(panel);
    Click(panel, "xpBtnOnLine");
    said.push_back(label->text().toStdString());
    onlineShown = GridRows(panel);
  });
  EXPECT_EQ(historyShown, history);
  EXPECT_EQ(onlineShown, online);
  EXPECT_EQ(said, (std::vector<std::string>{"Valores en línea", "Valores históricos",
                                            "Valores en línea"}));
}

// A click in the middle of the grid's cell.
void ClickCell(QTableWidget* grid, int row, int column) {
  grid->scrollToItem(grid->item(row, column));
  const QRect cell = grid->visualRect(grid->model()->index(row, column));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// The window active, as after a click on it; its accelerators answer then.
void Activate(QWidget& window) {
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// A click on the header of the grid's column.
void ClickHeader(QTableWidget* grid, int column) {
  QHeaderView* header = grid->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The names of the data rows, in the grid's order.
std::vector<std::string> Names(QTableWidget* grid) {
  std::vector<std::string> names;
  for (int r = 1; r < grid->rowCount(); ++r)
    names.push_back(NombreColumna0(grid->item(r, 0)->text().toStdString()));
  return names;
}

// Every control of the panel the plug-in opens, used as a person uses it: its buttons (listed
// from the window; one without a row fails), their accelerators, the company box's key and the
// header click, with what the grid shows afterwards, the comparison window, and the address
// handed to the desktop.
TEST_P(QZ_SUITE(PluginPanel), EveryControlDoesWhatItsRowSays) {
  const Filas history = Expected(1, false), second = Expected(2, true);
  ASSERT_NE(history, second);
  // The desktop's opener: a stand-in on the path that hands its address over a named pipe.
  const std::filesystem::path bin = home_.Path() / "bin", pipe = bin / "abierto";
  std::filesystem::create_directories(bin);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << pipe.string()
                                  << "'\n";
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  const std::string path = ::getenv("PATH") ? ::getenv("PATH") : "/usr/bin:/bin";
  ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  std::vector<std::string> addresses;
  OpenPanel([&](QDialog& panel) {
    auto* grid = panel.findChild<QTableWidget*>("SGVaria");
    auto* label = panel.findChild<QLabel*>("LblValores");
    auto* box = panel.findChild<QComboBox*>("CBEmpresas");
    QWidget* compare = panel.findChild<QWidget*>("xpBtnComparar");
    QWidget* graph = panel.findChild<QWidget*>("xpBtnGraf");
    ASSERT_TRUE(grid && label && box && compare && graph);
    // The address the desktop's opener received, read from its pipe (waiting for it).
    const auto readOpened = [&] {
      ASSERT_TRUE(host_.Messages().empty()) << host_.Messages().front();
      std::ifstream in(pipe);
      std::getline(in, addresses.emplace_back());
    };
    using quorix::testing::ControlRow;
    const std::vector<ControlRow> rows = {
        {"button:xpBtnOnLine",
         "",
         {},
         {},
         "",
         {},
         [&] {
           EXPECT_EQ(label->text(), "Valores históricos");
           EXPECT_EQ(GridRows(panel), history);
         }},
        {"button:xpBtnComparar",
         "",
         [&] {
           EXPECT_FALSE(compare->isEnabled());
           ClickCell(grid, 1, 8);  // the comparison check of the first row
           EXPECT_TRUE(compare->isEnabled());
         },
         {},
         "TFrmCompara",
         {},
         {}},
        {"button:xpButton2",
         "",
         {},
         {},
         "",
         {},
         [&] {
           EXPECT_EQ(GridRows(panel), history);
           EXPECT_FALSE(compare->isEnabled());  // the reload clears the checks
         }},
        {"key:Alt+R refreshes as \"&Refrescar\" does",
         "",
         [&] {
           ClickCell(grid, 1, 8);
           Activate(panel);
         },
         [&] { QTest::keyClick(&panel, Qt::Key_R, Qt::AltModifier); },
         "",
         {},
         [&] {
           EXPECT_EQ(GridRows(panel), history);
           EXPECT_FALSE(compare->isEnabled());
         }},
        {"key:Alt+O compares as \"C&omparar\" does",
         "",
         [&] {
           ClickCell(grid, 2, 8);
           Activate(panel);
         },
         [&] { QTest::keyClick(&panel, Qt::Key_O, Qt::AltModifier); },
         "TFrmCompara",
         {},
         {}},
        {"mouse:a click on the name header sorts by name",
         "",
         {},
         [&] { ClickHeader(grid, 0); },
         "",
         {},
         [&] {
           std::vector<std::string> names = Names(grid), sorted = names;
           std::sort(sorted.begin(), sorted.end());
           EXPECT_EQ(names, sorted);
         }},
        {"key:Down on the company box shows the next company",
         "",
         [&] { box->setFocus(); },
         [&] { QTest::keyClick(box, Qt::Key_Down); },
         "",
         {},
         [&] {
           EXPECT_EQ(box->currentText().toStdString(), "Pacífico Logística S.A.S.");
           // A company change shows the online values again, as the panel was opened.
           EXPECT_EQ(label->text(), "Valores en línea");
           EXPECT_EQ(GridRows(panel), second);
         }},
        {"button:xpBtnGraf",
         "",
         [&] {
           // An indicator's row enables the button; a variable's disables it.
           for (int r = 1; r < grid->rowCount() && !graph->isEnabled(); ++r) ClickCell(grid, r, 1);
           EXPECT_TRUE(graph->isEnabled());
         },
         {},
         "",
         {},
         readOpened},
        {"key:Alt+V shows the indicators as \"&Ver Indicadores\" does",
         "",
         [&] { Activate(panel); },
         [&] { QTest::keyClick(&panel, Qt::Key_V, Qt::AltModifier); },
         "",
         {},
         readOpened},
        {"button:SpeedButton1", "", {}, {}, "", {}, [&] { EXPECT_FALSE(panel.isVisible()); }},
    };
    quorix::testing::RunControlTable(
        quorix::testing::ListControls({&panel}, nullptr, {},
                                      {"QAbstractButton", "quorix::TxpButton"}),
        rows);
  });
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(addresses.size(), 2u);
  for (const std::string& address : addresses) EXPECT_EQ(address.rfind("http", 0), 0u) << address;
}

#ifdef QUORIX_TEST_POSTGRES
QZ_OVER_NETWORK(QZ_SUITE(PluginPanel));
#else
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(PluginPanel));
#endif

}  // namespace
}  // namespace quorix::testing_support

int main(int argc, char** argv) {
  if (const int failed = quorix::testing_support::RunWithTheMenusCommandLine(argc, argv))
    return failed;
  testing::InitGoogleTest(&argc, argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

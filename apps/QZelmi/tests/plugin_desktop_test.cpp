// The windows the plug-in opens, on a desktop of the test's own (Xvfb with openbox), used with
// real X events as a person uses them: each maintenance window opens with the window manager's
// frame and its title; every menu, the company list and the grid's menu open inside the window;
// the window moves and resizes by its frame, and its grid grows with it. The panel keeps its own
// look without a frame, and its company list opens inside it too, also after it was dragged.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <fstream>
#include <memory>

#include "platform/date_time.h"
#include "plugin_host.h"
#include "server/demo_data.h"
#include "session/hand_offs.h"
#include "testing/session_home.h"
#include "testing/test_backend.h"
#include "testing/x_desktop.h"

namespace quorix::testing_support {
namespace {

using quorix::testing::ScreenRect;
using quorix::testing::Transport;
using quorix::testing::XDesktop;

// The desktop of this run, made in main before the Qt application; null when Xvfb or openbox
// is not installed, with the reason in `gNoDesktop`.
XDesktop* gDesktop = nullptr;
std::string gNoDesktop;

constexpr int kBoundMs = 30000;  // generous: a busy machine
constexpr uint32_t kEscape = 0xff1b, kAlt = 0xffe9;

bool WaitFor(const std::function<bool()>& condition) {
  return QTest::qWaitFor(condition, kBoundMs);
}

uint32_t Id(const QWidget& w) { return static_cast<uint32_t>(w.winId()); }

// Where the X server shows the widget: the window's real place plus the widget's place in it,
// which does not depend on what Qt believes of the window's place.
ScreenRect OnScreen(const QWidget& widget, const QRect& part) {
  const ScreenRect window = gDesktop->Geometry(Id(*widget.window()));
  const QPoint at = widget.mapTo(widget.window(), part.topLeft());
  return {window.x + at.x(), window.y + at.y(), part.width(), part.height()};
}

QPoint Centre(const ScreenRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// The window is on the screen and has the focus.
bool OnTheScreen(const QWidget& window) {
  return window.isVisible() && gDesktop->Viewable(Id(window)) && window.isActiveWindow();
}

// Qt knows where the X server shows the window.
bool QtKnowsThePlace(const QWidget& window) {
  const ScreenRect real = gDesktop->Geometry(Id(window));
  return window.mapToGlobal(QPoint(0, 0)) == QPoint(real.x, real.y);
}

// Clicks at `at` with `button`, waits for a popup of Qt and of the X server, checks that every
// popup lies inside the window's frame, and closes them with Escape.
void ExpectPopupInside(const QWidget& window, QPoint at, const std::string& what, int button = 1) {
  gDesktop->Click(at.x(), at.y(), button);
  ASSERT_TRUE(WaitFor([] {
    return QApplication::activePopupWidget() && !gDesktop->Popups().empty();
  })) << what
      << " opened no popup";
  const ScreenRect frame = gDesktop->FrameGeometry(Id(window));
  for (const ScreenRect& popup : gDesktop->Popups())
    EXPECT_TRUE(frame.Contains(popup))
        << what << ": popup " << ToString(popup) << " outside its window " << ToString(frame);
  gDesktop->Key(kEscape);
  EXPECT_TRUE(WaitFor([] {
    return !QApplication::activePopupWidget() && gDesktop->Popups().empty();
  })) << what
      << ": the popup stays open";
}

class PluginDesktop : public quorix::testing::ServerTest {
 protected:
  void SetUp() override {
    if (!gDesktop) GTEST_SKIP() << gNoDesktop;
    ServerTest::SetUp();
    if (IsSkipped()) return;
    StartDemoServer();
    ::setenv("QUORIX_DB", target_.c_str(), 1);
    std::ofstream(home_.Path() / "appserver.ini", std::ios::app)
        << "as_of = " << FormatIso(DemoAnchorDate()) << "\n";
  }
  void TearDown() override {
    ::unsetenv("QUORIX_DB");
    if (gDesktop) ServerTest::TearDown();
  }

  std::array<std::string, 9> Arguments() {
    const std::string launch = "1DSSSSSSSSS" + std::to_string(WriteHandOffs("QZelmi", "DEMO"));
    return {"QZelmi", "BRIDGE", "menu",          "localhost", "DEMO", DemoOptions().password,
            launch,   "",       "1.0;2024-12-01"};
  }

  // Runs `drive` once on the modal window the plug-in opens, as soon as `ready` holds for it
  // and Qt knows where the window is.
  void Drive(const std::function<bool(QDialog&)>& ready,
             const std::function<void(QDialog&)>& drive) {
    bool driving = false, driven = false;
    host_.OnWindow = [&](QDialog& window) {
      if (driving || !ready(window)) return false;
      if (!driven) {
        driving = true;
        EXPECT_TRUE(WaitFor([&] { return QtKnowsThePlace(window); }))
            << "Qt believes the window at " << window.mapToGlobal(QPoint(0, 0)).x() << ","
            << window.mapToGlobal(QPoint(0, 0)).y() << "; it is at "
            << ToString(gDesktop->Geometry(Id(window)));
        drive(window);
        driving = false;
        driven = true;
      }
      return true;
    };
  }

  SessionHome home_;
  PluginHost host_;
};

// A maintenance window is on the screen with its grid filled.
bool Loaded(QDialog& window) {
  auto* grid = window.findChild<QAbstractItemView*>("DBGFrm");
  return grid && grid->model() && grid->model()->rowCount() > 0 && OnTheScreen(window);
}

// The window manager has framed the window, with a title bar above it.
void ExpectFramed(const QWidget& window) {
  const ScreenRect inner = gDesktop->Geometry(Id(window));
  const ScreenRect frame = gDesktop->FrameGeometry(Id(window));
  EXPECT_TRUE(frame.Contains(inner) && frame.y < inner.y)
      << ToString(inner) << " in the frame " << ToString(frame);
}

// Each menu of the menu bar, the company list and the grid's menu open inside the window, the
// first time and without the window having been moved.
TEST_P(PluginDesktop, EveryPopupOfEachMaintenanceWindowOpensInsideIt) {
  for (const char* name : {"frmIgVaria", "frmIgIndic", "frmBiEmple", "frmNmContr"}) {
    SCOPED_TRACE(name);
    bool seen = false;
    Drive(Loaded, [&](QDialog& window) {
      seen = true;
      ExpectFramed(window);
      EXPECT_FALSE(window.windowTitle().isEmpty());
      auto* bar = window.findChild<QMenuBar*>("MMnFrm");
      for (QAction* menu : bar->actions()) {
        if (!menu->isVisible() || !menu->menu()) continue;
        ExpectPopupInside(window, Centre(OnScreen(*bar, bar->actionGeometry(menu))),
                          menu->text().toStdString());
      }
      auto* companies = window.findChild<QComboBox*>("cmbEmpresa");
      ExpectPopupInside(window, Centre(OnScreen(*companies, companies->rect())), "cmbEmpresa");
      auto* grid = window.findChild<QAbstractItemView*>("DBGFrm");
      const QRect cell = grid->visualRect(grid->model()->index(0, 0));
      ExpectPopupInside(window, Centre(OnScreen(*grid->viewport(), cell)), "PpMGrilla", 3);
    });
    EXPECT_NE(host_.OpenFormW(name, Arguments()), 0u);
    host_.Unload();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(host_.Messages().empty()) << host_.Messages().front();
    host_.Forget();
  }
}

// Dragged by its title bar the window goes along, and Qt knows where; resized by the window
// manager it grows and its grid with it, and it does not shrink below its minimum size.
TEST_P(PluginDesktop, AMaintenanceWindowMovesAndResizesByItsFrame) {
  bool seen = false;
  Drive(Loaded, [&](QDialog& window) {
    seen = true;
    ExpectFramed(window);
    auto* grid = window.findChild<QAbstractItemView*>("DBGFrm");
    const auto now = [&] { return gDesktop->Geometry(Id(window)); };
    const ScreenRect start = now();
    const ScreenRect frame = gDesktop->FrameGeometry(Id(window));
    const int titleY = frame.y + (start.y - frame.y) / 2;
    gDesktop->Drag(frame.x + frame.width / 2, titleY, frame.x + frame.width / 2 + 60, titleY + 40);
    EXPECT_TRUE(WaitFor([&] {
      return now().x == start.x + 60 && now().y == start.y + 40 && QtKnowsThePlace(window);
    })) << ToString(now());
    auto* bar = window.findChild<QMenuBar*>("MMnFrm");
    ExpectPopupInside(window, Centre(OnScreen(*bar, bar->actionGeometry(bar->actions()[0]))),
                      "the first menu after the move");

    // Alt and the right button dragged near the bottom right corner (the window manager's
    // resize), out and back in beyond the minimum size.
    const QSize gridBefore = grid->size();
    const auto resize = [&](int dx, int dy) {
      const ScreenRect from = now();
      const int x = from.Right() - 20, y = from.Bottom() - 20;
      gDesktop->PressKey(kAlt);
      gDesktop->Drag(x, y, x + dx, y + dy, 3);
      gDesktop->ReleaseKey(kAlt);
      const int w = std::max(window.minimumWidth(), from.width + dx);
      const int h = std::max(window.minimumHeight(), from.height + dy);
      EXPECT_TRUE(WaitFor([&] {
        return now().width == w && now().height == h && window.size() == QSize(w, h);
      })) << "wanted "
          << w << "x" << h << ": " << ToString(now());
    };
    resize(80, 56);
    EXPECT_EQ(grid->size(), gridBefore + QSize(80, 56));
    resize(-800, -800);
    EXPECT_EQ(window.size(), window.minimumSize());
    EXPECT_GT(window.minimumWidth(), 600);
    EXPECT_GT(window.minimumHeight(), 200);
    EXPECT_GT(grid->height(), 0);
  });
  EXPECT_NE(host_.OpenFormW("frmIgIndic", Arguments()), 0u);
  host_.Unload();
  EXPECT_TRUE(seen);
}

// The panel has loaded its grid and is on the screen.
bool PanelReady(QDialog& panel) {
  auto* grid = panel.findChild<QTableWidget*>();
  auto* progress = panel.findChild<QProgressBar*>("PBCarga");
  return grid && progress && grid->rowCount() > 0 && !progress->isVisible() && OnTheScreen(panel);
}

// The panel opens centred on the screen, without a frame; its company list opens inside it,
// the first time and after the panel was dragged by its top bar.
TEST_P(PluginDesktop, ThePanelsCompanyListOpensInsideItBeforeAndAfterADrag) {
  bool seen = false;
  Drive(PanelReady, [&](QDialog& panel) {
    seen = true;
    const ScreenRect place = gDesktop->Geometry(Id(panel));
    const QRect screen = panel.screen()->availableGeometry();
    EXPECT_LE(std::abs(place.x + place.width / 2 - screen.center().x()), 1) << ToString(place);
    EXPECT_LE(std::abs(place.y + place.height / 2 - screen.center().y()), 1) << ToString(place);
    auto* companies = panel.findChild<QComboBox*>("CBEmpresas");
    ExpectPopupInside(panel, Centre(OnScreen(*companies, companies->rect())), "CBEmpresas");
    auto* bar = panel.findChild<QWidget*>("Image1");
    const QPoint grip = Centre(OnScreen(*bar, QRect(560, 5, 100, 20)));
    gDesktop->Drag(grip.x(), grip.y(), grip.x() - 100, grip.y() - 80);
    EXPECT_TRUE(WaitFor([&] {
      const ScreenRect now = gDesktop->Geometry(Id(panel));
      return now.x == place.x - 100 && now.y == place.y - 80 && QtKnowsThePlace(panel);
    })) << ToString(gDesktop->Geometry(Id(panel)));
    ExpectPopupInside(panel, Centre(OnScreen(*companies, companies->rect())),
                      "CBEmpresas after the drag");
  });
  host_.LoadW(Arguments());
  host_.Unload();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(host_.Messages().empty()) << host_.Messages().front();
}

INSTANTIATE_TEST_SUITE_P(Over, PluginDesktop, ::testing::Values(Transport::Bridge),
                         quorix::testing::TransportName);

}  // namespace
}  // namespace quorix::testing_support

int main(int argc, char** argv) {
  if (const int failed = quorix::testing_support::RunWithTheMenusCommandLine(argc, argv))
    return failed;
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  using quorix::testing_support::gDesktop;
  std::unique_ptr<quorix::testing::XDesktop> desktop;
  if (const auto missing = quorix::testing::XDesktop::MissingPrograms(); !missing.empty()) {
    for (const std::string& m : missing) quorix::testing_support::gNoDesktop += m + " ";
    quorix::testing_support::gNoDesktop += "not installed: no desktop for these tests";
  } else {
    desktop = std::make_unique<quorix::testing::XDesktop>();
    gDesktop = desktop.get();
    ::setenv("DISPLAY", desktop->Display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  // Without a desktop the Qt application still needs a platform; the tests skip.
  if (!desktop) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

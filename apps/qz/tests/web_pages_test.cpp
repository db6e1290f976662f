// The indicator pages of a running `qz serve`, read in headless Chromium and set against
// `qz panel` on the same server: a desktop logged in over the network clicks "Ver Indicadores"
// (the panel's own launch, into a recording shell) and the browser opens what it was given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "network/network_app_server.h"
#include "panel/logic/web_graph_launch.h"
#include "platform/recording_shell.h"
#include "platform/tests/temp_dir.h"
#include "qz_process.h"
#include "web/tests/browser.h"

namespace qz::testing {
namespace {

using quorix::VarArrayOf;
using quorix::Variant;

// Gives a test its own temporary home, with a settings file and a demo database seeded by the qz
// binary, so what one test writes does not reach another.
class QzWebPages : public ::testing::Test {
 protected:
  void SetUp() override {
    // FAIL and GTEST_SKIP both return from SetUp, so nothing is seeded and the test body does not
    // run. With CI set, a missing browser is a failure, so the pages cannot go untested there
    // unnoticed.
    if (quorix::testing::ChromiumProgram().empty()) {
      if (std::getenv("CI")) FAIL() << "chromium is not installed";
      GTEST_SKIP() << "chromium is not installed";
    }
    // The seed, the server, the setting command and the panel get this same environment and so
    // share one home.
    env_ = {{"QUORIX_HOME", home_.Path().string()},
            {"QUORIX_SERVER_SETTINGS", ""},
            {"JOURNAL_STREAM", ""}};
    std::ofstream(home_ / "appserver.ini") << "[server]\npassword_hash_cost = minimal\n";
    db_ = (home_ / "demo.sqlite").string();
    const Outcome seeded = RunQz({"seed", "--db", db_, "--demo"}, env_);
    ASSERT_EQ(seeded.status, 0) << seeded.err;
  }

  // The rows `qz panel` prints for DEMO in `company` (its header line left out).
  std::vector<std::vector<std::string>> QzPanel(int port, int company) {
    // A copy, so that the password reaches only this one command.
    Env env = env_;
    env["QZ_PASSWORD"] = "quorix-demo";
    const Outcome o = RunQz({"panel", "--server", "127.0.0.1:" + std::to_string(port), "--user",
                             "DEMO", "--company", std::to_string(company)},
                            env);
    EXPECT_EQ(o.status, 0) << o.err;
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(o.out);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      std::vector<std::string> fields;
      size_t at = 0;
      // Empty fields between two tabs are kept, which keeps the columns aligned: "A", tab, tab,
      // "B" gives three fields. What follows the last tab is added after the loop.
      for (size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
        fields.push_back(line.substr(at, tab - at));
      fields.push_back(line.substr(at));
      rows.push_back(fields);
    }
    return rows;
  }

  quorix::testing_support::TempDir home_;
  Env env_;
  std::string db_;
};

TEST_F(QzWebPages, TheLaunchedPageShowsWhatQzPanelPrints) {
  ServeProcess server({"--db", db_, "--listen", "127.0.0.1:0", "--as-of", "2024-12-15T09:00:00"},
                      env_);
  ASSERT_TRUE(server.Started()) << server.Stop().err;
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.Port());
  // The launch address holds the server's port, known only once it has started, so the setting is
  // written while the server runs and before the click below reads it.
  ASSERT_EQ(RunQz({"setting", "program", "--db", db_, "--launch",
                   origin + "/qcardo/indicadores?K=", "QCardo"},
                  env_)
                .status,
            0);
  for (int company : {1, 2}) {
    quorix::NetworkAppServer desktop(origin);
    std::vector<Variant> login = {
        VarArrayOf({Variant("desk"), Variant("DEMO"), Variant("quorix-demo"), Variant("C"),
                    Variant(company), Variant("QZelmi"), Variant("127.0.0.1"), Variant("DCOM")}),
        Variant(quorix::VariantArray(0, -1)), Variant(std::string())};
    ASSERT_EQ(desktop.CallMethod("ProgramLogin", login).AsInteger(), 0);
    quorix::RecordingShell shell;
    quorix::xpBtnGrafClick(desktop, {"DEMO", "quorix-demo", std::to_string(company), "C"},
                           "IND_ROTACION", shell);
    // Exactly one address must have been opened; it is the one the browser loads next.
    ASSERT_EQ(shell.Opened().size(), 1u);
    const std::string dom =
        quorix::testing::RunChromium({"--dump-dom"}, shell.Opened()[0], home_ / "profile");
    const auto table = quorix::testing::PanelTableOf(dom);
    // Two empty tables would compare equal below, so the page must first show more than three
    // rows.
    EXPECT_GT(table.size(), 3u);
    EXPECT_EQ(table, QzPanel(server.Port(), company)) << "company " << company;
  }
  EXPECT_EQ(server.Stop().status, 0);
}

}  // namespace
}  // namespace qz::testing

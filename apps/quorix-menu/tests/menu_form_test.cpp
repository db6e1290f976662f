// quorix-menu opening a maintenance window by name on the demo database, offscreen: the real
// binary, the real plug-in and the in-process server, as ./quorix demo --form runs them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QColor>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct ShellRun {
  int exitCode;
  std::string output;
};

ShellRun Shell(const std::string& command) {
  ShellRun run{0, ""};
  FILE* pipe = ::popen((command + " 2>&1 </dev/null").c_str(), "r");
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  const int status = pipe ? ::pclose(pipe) : -1;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(MenuForm, OpensTheVariablesWindowOnTheDemoDatabase) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quorix-menu-form-XXXXXX").string();
  const std::filesystem::path home = ::mkdtemp(tmpl.data());
  const std::filesystem::path db = home / "demo.sqlite", shot = home / "frmIgVaria.png";
  const std::string env = "QUORIX_HOME='" + home.string() + "' QUORIX_SERVER_SETTINGS='" +
                          (home / "demo-appserver.ini").string() + "' ";
  const ShellRun seeded =
      Shell(env + QZ_BINARY + " seed --db '" + db.string() + "' --demo --settings '" +
            (home / "demo-appserver.ini").string() + "'");
  ASSERT_EQ(seeded.exitCode, 0) << seeded.output;

  const ShellRun menu =
      Shell(env + "QZ_PASSWORD=quorix-demo DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM= " +
            QUORIX_MENU_BINARY + " --user DEMO --company 1 --type D --db '" + db.string() +
            "' --plugin " + QUORIX_PLUGIN + " --form frmIgVaria --png '" + shot.string() + "'");
  EXPECT_EQ(menu.exitCode, 0) << menu.output;
  // The demo's 32 variables of company 1 in the grid.
  EXPECT_NE(menu.output.find("frmIgVaria: 32 registros, " + shot.string()), std::string::npos)
      << menu.output;
  QImage image(QString::fromStdString(shot.string()));
  ASSERT_FALSE(image.isNull());
  // The engine panel at the right of the status line in the SQLite colour.
  int teal = 0;
  for (int y = image.height() - 22; y < image.height(); ++y)
    for (int x = image.width() - 30; x < image.width(); ++x)
      teal += image.pixelColor(x, y) == QColor(0, 128, 128);
  EXPECT_GT(teal, 20);
  // Without a display and without --png the menu says what to do instead of failing in Qt.
  const ShellRun headless =
      Shell(env + "QZ_PASSWORD=quorix-demo DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM= " +
            QUORIX_MENU_BINARY + " --user DEMO --company 1 --type D --db '" + db.string() +
            "' --plugin " + QUORIX_PLUGIN);
  EXPECT_EQ(headless.exitCode, 2) << headless.output;
  EXPECT_NE(headless.output.find("there is no display (DISPLAY is not set): run it on a desktop, "
                                 "or give --png FILE to render the window to a picture"),
            std::string::npos)
      << headless.output;
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
}

}  // namespace

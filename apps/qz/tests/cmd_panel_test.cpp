// qz panel against the panel itself: the command prints the grid the window would show, row by
// row, on the same demo database.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "panel/logic/panel_controller.h"
#include "panel/logic/panel_rules.h"
#include "panel/tests/fake_panel_source.h"
#include "panel/tests/panel_server_fixture.h"
#include "platform/date_time.h"
#include "server/demo_data.h"

namespace quorix {
namespace {

using testing::PanelServer;
using testing::RecordingView;

using PanelOnServer = testing::PanelServerSuite;

TEST_F(PanelOnServer, QzPanelPrintsTheGridOfTheWindow) {
  PanelServer::Session s = server_->Open(1);
  RecordingView view;
  PanelController panel(*s.source, view, NumberFormat::FromEnvironment());
  panel.FormShow();

  const std::string command = std::string("QZ_PASSWORD=quorix-demo ") + QZ_BINARY + " panel --db " +
                              server_->Path() + " --user DEMO --company 1 --as-of " +
                              FormatIso(DemoAnchorDate()) + " --format tsv";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  ASSERT_EQ(pclose(pipe), 0) << out;
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < out.size();) {
    const size_t end = out.find('\n', pos);
    lines.push_back(out.substr(pos, end - pos));
    pos = end + 1;
  }
  ASSERT_EQ(lines.size(), view.filas.size() + 1);
  EXPECT_EQ(lines[0], "Tipo\tCodigo\tVariables\tMM\tMS\tVA\tVA\tCom\t%\tEst\tCm\tMd");
  // The same rows with the same texts (equal comparison codes may come in another order).
  std::multiset<std::string> expected, printed(lines.begin() + 1, lines.end());
  for (const FilaGrilla& f : view.filas) {
    std::string code = f[0].substr(1, 15);
    while (!code.empty() && code.back() == ' ') code.pop_back();
    std::string line = PrimerCaracter(f[0]) + "\t" + code + "\t" + NombreColumna0(f[0]);
    for (size_t c = 1; c < f.size(); ++c) line += "\t" + f[c];
    expected.insert(line);
  }
  EXPECT_EQ(printed, expected);
}

// The server refuses a launch into a company the user has no rights to; qz panel obeys, as the
// panel does, and prints nothing of that company.
TEST_F(PanelOnServer, QzPanelObeysTheLoginsRefusal) {
  const std::string command = std::string("QZ_PASSWORD=quorix-demo ") + QZ_BINARY + " panel --db " +
                              server_->Path() + " --user DEMO --company 99 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  EXPECT_NE(pclose(pipe), 0) << out;
  EXPECT_NE(out.find("El usuario DEMO no tiene acceso a la empresa 99. Verifique Permisos de "
                     "Usuarios y Empresas. Bloqueado Acceso!"),
            std::string::npos)
      << out;
  // The message stands alone on its line, not glued to a caption by a carriage return.
  EXPECT_EQ(out.find('\r'), std::string::npos) << out;
  EXPECT_EQ(out.find("Tipo\tCodigo"), std::string::npos) << out;
}

}  // namespace
}  // namespace quorix

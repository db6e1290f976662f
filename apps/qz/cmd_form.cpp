// qz form NAME --db PATH|--server H:P --user U --company N [--criteria TEXT] [--format tsv|json]
//         [--png FILE]
// Prints a maintenance window's grid as the window shows it: a title row of the fields' labels,
// then one row per record in the window's order, each cell its display text. --criteria narrows
// the rows with a query-by-example condition ("COD_VARI LIKE 'V%'"), read by the condition
// reader before any statement runs. --png renders the window itself to a file instead: that is
// the work of qz-form-png beside qz (it links the widgets, qz does not).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client_login.h"
#include "commands.h"
#include "components/qbe/tq_sdb_qbe.h"
#include "data/s_client_dataset.h"
#include "form_options.h"
#include "framework/logic/window_definitions.h"
#include "framework/logic/window_grid.h"
#include "platform/error.h"
#include "text_output.h"

extern char** environ;

namespace qz {
namespace {

// Runs qz-form-png beside this program with the same arguments; its exit status.
int RenderPng(const Args& args) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path renderer = self.parent_path() / "qz-form-png";
  if (ec || !std::filesystem::exists(renderer))
    throw quorix::Error("qz form --png: no se encuentra " + renderer.string());
  std::vector<std::string> argv = {renderer.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, renderer.c_str(), nullptr, nullptr, raw.data(), environ) != 0)
    throw quorix::Error("qz form --png: no se pudo ejecutar " + renderer.string());
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int Form(const Args& args) {
  const FormOptions o = ReadFormOptions(args);
  const quorix::WindowDefinition* window = quorix::FindWindowDefinition(o.name);
  if (!window) throw quorix::Error("qz form: no hay una ventana " + o.name);
  if (!o.png.empty()) return RenderPng(args);

  ClientSession session;
  quorix::SDCOMConnection connection("DCOMCnction");
  session.Start(connection, o.client, "form");
  quorix::SClientDataSet ds(window->dataset);
  quorix::TQSDBQbe qbe;
  // An auditor's grid shows the audit columns too, as the window does.
  quorix::OpenWindowGrid(*window, ds, qbe, connection, o.client.company, o.criteria,
                         UserTypeOf(session.answer) == "A");
  const quorix::WindowGrid grid = quorix::GridOf(ds);

  if (o.format == "tsv") {
    for (size_t c = 0; c < grid.titles.size(); ++c)
      std::printf("%s%s", c ? "\t" : "", Tsv(grid.titles[c]).c_str());
    std::printf("\n");
    for (const auto& row : grid.rows) {
      for (size_t c = 0; c < row.size(); ++c)
        std::printf("%s%s", c ? "\t" : "", Tsv(row[c]).c_str());
      std::printf("\n");
    }
  } else {
    std::printf("[");
    for (size_t r = 0; r < grid.rows.size(); ++r) {
      std::printf("%s\n  {", r ? "," : "");
      for (size_t c = 0; c < grid.titles.size(); ++c)
        std::printf("%s%s: %s", c ? ", " : "", Json(grid.titles[c]).c_str(),
                    Json(grid.rows[r][c]).c_str());
      std::printf("}");
    }
    std::printf("%s]\n", grid.rows.empty() ? "" : "\n");
  }
  return 0;
}

}  // namespace qz

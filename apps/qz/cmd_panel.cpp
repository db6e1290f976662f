// qz panel --db PATH|--server HOST:PORT --user U --company N [--online] [--as-of DATETIME]
//          [--format tsv|json]
// Logs in like the panel, loads its grid and prints it as the window shows it: a header line,
// then one line per grid row, column 0 split into type, code and name.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client_login.h"
#include "commands.h"
#include "engine/dtm_zelmi.h"
#include "panel/logic/dtm_zelmi_source.h"
#include "platform/error.h"
#include "server/app_server.h"
#include "session/application.h"
#include "text_output.h"
#include "web/panel_rows.h"

namespace qz {
namespace {

using quorix::FilaGrilla;

// The headings stand in the order of the fields PanelFields returns, and the header loop counts to
// 12, so a column added there needs an entry here and in kClaves.
const char* const kColumnas[12] = {"Tipo", "Codigo", "Variables", "MM",  "MS", "VA",
                                   "VA",   "Com",    "%",         "Est", "Cm", "Md"};
// JSON needs its own names because two headings are both "VA": fields 5 and 6 become "anterior"
// and "actual". The array is indexed by field position, so it must be at least as long as a row.
const char* const kClaves[12] = {"tipo",   "codigo", "nombre",     "mm",  "ms", "anterior",
                                 "actual", "com",    "porcentaje", "est", "cm", "md"};

}  // namespace

int Panel(const Args& args) {
  ClientOptions client;
  std::string format = "tsv", asOf;
  bool online = false;
  CommandLine line("panel",
                   "usage: qz panel --db PATH|--server HOST:PORT --user U --company N [--online] "
                   "[--as-of DATETIME] [--format tsv|json]");
  AddClientOptions(line, client);
  line.Option("--format", format);
  line.Option("--as-of", asOf);
  line.Flag("--online", online);
  line.NameUnknownOptions(true);
  line.Parse(args);
  if (!line.Operands().empty())
    throw quorix::Error("qz panel: unknown option " + line.Operands()[0]);
  if (!client.Complete() || (format != "tsv" && format != "json")) line.Refuse();
  if (!asOf.empty() && !client.server.empty()) {
    throw quorix::Error("qz panel: --as-of fixes the clock of a local database; a running "
                        "server takes it from qz serve --as-of");
  }

  ClientSession session;
  quorix::TApplication app;  // owns the current company, which the module and the panel read
  // Set before the session starts, because the company reader below takes the tag from app
  // whenever it is called.
  app.SetTag(client.company);
  const std::string user = client.user;
  // The company reader refers to app, so app must outlive this module and is declared before it;
  // the user is captured as a copy.
  quorix::TDtmZelmi dtm(
      quorix::SessionReaders{[&app] { return app.Tag(); }, [user] { return user; }});
  // The session starts on the module's own connection, so it must come before LoadPanelGrid reads
  // through that module. With --server, asOf is empty here, since the check above refused the
  // pair.
  session.Start(dtm.DCOMCnction(), client, "panel", asOf);

  // The callback answers "ONLINE" for index 4 when --online was given, and an empty text for every
  // other index.
  quorix::DtmZelmiPanelSource source(dtm, app, "QZelmi", [online](int index) {
    return index == 4 && online ? std::string("ONLINE") : std::string();
  });
  const quorix::PanelGrid grid = quorix::LoadPanelGrid(source);

  if (format == "tsv") {
    // The tab goes before each heading but the first, so no line ends in a stray tab; the rows
    // below do the same.
    for (int c = 0; c < 12; ++c) std::printf("%s%s", c ? "\t" : "", kColumnas[c]);
    std::printf("\n");
    for (const FilaGrilla& f : grid.filas) {
      const std::vector<std::string> campos = quorix::PanelFields(f);
      for (size_t c = 0; c < campos.size(); ++c) {
        std::printf("%s%s", c ? "\t" : "", Tsv(campos[c]).c_str());
      }
      std::printf("\n");
    }
  } else {
    std::printf("[");
    for (size_t r = 0; r < grid.filas.size(); ++r) {
      const std::vector<std::string> campos = quorix::PanelFields(grid.filas[r]);
      // The comma is written before each object except the first, so the last one has none after
      // it, as JSON requires.
      std::printf("%s\n  {", r ? "," : "");
      for (size_t c = 0; c < campos.size(); ++c) {
        std::printf("%s%s: %s", c ? ", " : "", Json(kClaves[c]).c_str(), Json(campos[c]).c_str());
      }
      std::printf("}");
    }
    // An empty grid prints "[]" on one line; otherwise the closing bracket gets a line of its own.
    std::printf("%s]\n", grid.filas.empty() ? "" : "\n");
  }
  return 0;
}

}  // namespace qz

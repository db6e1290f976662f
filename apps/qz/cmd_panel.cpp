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
#include "panel/logic/panel_controller.h"
#include "panel/logic/panel_rules.h"
#include "platform/error.h"
#include "server/app_server.h"
#include "session/application.h"
#include "text_output.h"

namespace qz {
namespace {

using quorix::FilaGrilla;

// Collects what the panel writes into its grid.
class GridCapture : public quorix::IPanelView {
 public:
  std::vector<FilaGrilla> filas;
  void MostrarCarga() override {}
  void IniciarCarga(int) override {}
  void AvanzarCarga() override {}
  void OcultarCarga() override {}
  void ProcesarMensajes() override {}
  void EscribirGrilla(const std::vector<FilaGrilla>& rows) override { filas = rows; }
  void HabilitarGraf(bool) override {}
  void HabilitarComparar(bool) override {}
  void CaptionOnLine(const std::string&) override {}
  void TextoValores(const std::string&) override {}
};

const char* const kColumnas[12] = {"Tipo", "Codigo", "Variables", "MM",  "MS", "VA",
                                   "VA",   "Com",    "%",         "Est", "Cm", "Md"};
const char* const kClaves[12] = {"tipo",   "codigo", "nombre",     "mm",  "ms", "anterior",
                                 "actual", "com",    "porcentaje", "est", "cm", "md"};

// The twelve printed fields of a grid row: column 0 split into type, code (without its
// padding) and name.
std::vector<std::string> Campos(const FilaGrilla& f) {
  std::string codigo = f[0].substr(quorix::PrimerCaracter(f[0]).size());
  codigo = codigo.substr(0, codigo.size() - quorix::NombreColumna0(f[0]).size());
  while (!codigo.empty() && codigo.back() == ' ') codigo.pop_back();
  std::vector<std::string> out = {quorix::PrimerCaracter(f[0]), codigo,
                                  quorix::NombreColumna0(f[0])};
  for (size_t c = 1; c < f.size(); ++c) out.push_back(f[c]);
  return out;
}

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
  app.SetTag(client.company);
  const std::string user = client.user;
  quorix::TDtmZelmi dtm(
      quorix::SessionReaders{[&app] { return app.Tag(); }, [user] { return user; }});
  session.Start(dtm.DCOMCnction(), client, "panel", asOf);

  quorix::DtmZelmiPanelSource source(dtm, app, "QZelmi", [online](int index) {
    return index == 4 && online ? std::string("ONLINE") : std::string();
  });
  GridCapture grid;
  quorix::PanelController panel(source, grid);
  panel.FormShow();
  std::string program = source.NombrePrograma();
  panel.FormClose();

  if (format == "tsv") {
    for (int c = 0; c < 12; ++c) std::printf("%s%s", c ? "\t" : "", kColumnas[c]);
    std::printf("\n");
    for (const FilaGrilla& f : grid.filas) {
      const std::vector<std::string> campos = Campos(f);
      for (size_t c = 0; c < campos.size(); ++c) {
        std::printf("%s%s", c ? "\t" : "", Tsv(campos[c]).c_str());
      }
      std::printf("\n");
    }
  } else {
    std::printf("[");
    for (size_t r = 0; r < grid.filas.size(); ++r) {
      const std::vector<std::string> campos = Campos(grid.filas[r]);
      std::printf("%s\n  {", r ? "," : "");
      for (size_t c = 0; c < campos.size(); ++c) {
        std::printf("%s%s: %s", c ? ", " : "", Json(kClaves[c]).c_str(), Json(campos[c]).c_str());
      }
      std::printf("}");
    }
    std::printf("%s]\n", grid.filas.empty() ? "" : "\n");
  }
  return 0;
}

}  // namespace qz

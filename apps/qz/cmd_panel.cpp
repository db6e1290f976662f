// qz panel --db PATH|--server HOST:PORT --user U --company N [--online] [--as-of DATETIME]
//          [--format tsv|json]
// Logs in like the panel, loads its grid and prints it as the window shows it: a header line,
// then one line per grid row, column 0 split into type, code and name.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "network/network_app_server.h"
#include "engine/dtm_zelmi.h"
#include "panel/logic/dtm_zelmi_source.h"
#include "panel/logic/panel_controller.h"
#include "panel/logic/panel_rules.h"
#include "platform/error.h"
#include "server/app_server.h"
#include "server/server_settings.h"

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
};

const char* const kColumnas[12] = {"Tipo", "Codigo", "Variables", "MM",  "MS", "VA",
                                   "VA",   "Com",    "%",         "Est", "Cm", "Md"};
const char* const kClaves[12] = {"tipo", "codigo", "nombre", "mm",  "ms", "anterior",
                                 "actual", "com", "porcentaje", "est", "cm", "md"};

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

std::string Tsv(const std::string& s) {
  std::string out;
  for (char c : s) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  return out;
}

std::string Json(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string Password() {
  if (const char* p = std::getenv("QZ_PASSWORD")) return p;
  std::string line;
  std::getline(std::cin, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void Login(quorix::TDtmZelmi& dtm, const std::string& user, const std::string& password,
           int company, const std::string& kind) {
  std::vector<quorix::Variant> args = {
      quorix::VarArrayOf({quorix::Variant("qz"), quorix::Variant(user), quorix::Variant(password),
                          quorix::Variant("C"), quorix::Variant(company),
                          quorix::Variant("QZelmi"), quorix::Variant("127.0.0.1"),
                          quorix::Variant(kind)}),
      quorix::Variant(quorix::VariantArray(0, -1)), quorix::Variant(std::string())};
  const int code = dtm.DCOMCnction().AppServer().CallMethod("ProgramLogin", args).AsInteger();
  if (code == 1) throw quorix::Error("Error al iniciar sesión: " + quorix::VarToStr(args[2]));
  if (code == 2) throw quorix::Error("qz panel: the server asks for the menu's launch hand-off");
}

}  // namespace

int Panel(const Args& args) {
  std::string db, server, user, format = "tsv", asOf;
  int company = -1;
  bool online = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool value = i + 1 < args.size();
    if (a == "--db" && value) {
      db = args[++i];
    } else if (a == "--server" && value) {
      server = args[++i];
    } else if (a == "--user" && value) {
      user = args[++i];
    } else if (a == "--company" && value) {
      company = quorix::StrToInt(args[++i]);
    } else if (a == "--format" && value) {
      format = args[++i];
    } else if (a == "--as-of" && value) {
      asOf = args[++i];
    } else if (a == "--online") {
      online = true;
    } else {
      throw quorix::Error("qz panel: unknown option " + a);
    }
  }
  if (db.empty() == server.empty() || user.empty() || company < 0 ||
      (format != "tsv" && format != "json")) {
    throw quorix::Error(
        "usage: qz panel --db PATH|--server HOST:PORT --user U --company N [--online] "
        "[--as-of DATETIME] [--format tsv|json]");
  }
  if (!asOf.empty() && !server.empty()) {
    throw quorix::Error("qz panel: --as-of fixes the clock of a local database; a running "
                        "server takes it from qz serve --as-of");
  }

  std::unique_ptr<quorix::ApplicationServer> local;
  quorix::TDtmZelmi dtm;
  if (!db.empty()) {
    quorix::ServerSettings settings = quorix::LoadServerSettings(quorix::DefaultSettingsPath());
    if (!asOf.empty()) settings.asOf = quorix::ParseDateTime(asOf);
    local = std::make_unique<quorix::ApplicationServer>(db, std::move(settings));
    dtm.DCOMCnction().SetTransport(
        [&local](const quorix::SDCOMConnection&) { return local->Connect(); });
  } else {
    dtm.DCOMCnction().SetTransport([server](const quorix::SDCOMConnection&) {
      return std::make_unique<quorix::NetworkAppServer>(server);
    });
  }
  dtm.DCOMCnction().Open();
  Login(dtm, user, Password(), company, db.empty() ? "DCOM" : "BRIDGE");
  dtm.SetCodEmpr(company);
  dtm.gStCodiUsua = user;

  quorix::DtmZelmiPanelSource source(dtm, "QZelmi", [online](int index) {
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

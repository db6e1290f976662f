#pragma once
// The panel's grid as the window shows it, worked out by the panel's own controller over the
// engine's data module: for a session of the server (the web pages) or whatever connection a
// caller logged in (qz panel).

#include <string>
#include <vector>

#include "panel/logic/dato.h"
#include "panel/logic/panel_view.h"

namespace quorix {

class ApplicationServer;
class IPanelSource;
struct Session;

// Collects what the panel writes into its grid.
class GridCapture : public IPanelView {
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

// The grid rows and the model behind them, in grid order.
struct PanelGrid {
  std::vector<FilaGrilla> filas;
  std::vector<TDato> datos;
};

// Shows the panel over `source` (online when the source's host parameters say so) and returns
// its grid. Throws what the panel's load throws.
PanelGrid LoadPanelGrid(IPanelSource& source);

// The panel of the session's user in the session's company, history or online, computed on a
// connection of the server of its own. Throws what the panel's load throws.
PanelGrid LoadPanelGrid(ApplicationServer& server, const Session& session, bool online);

// The twelve fields of a grid row as `qz panel` prints them: column 0 split into type, code
// (without its padding) and name, then the other nine columns.
std::vector<std::string> PanelFields(const FilaGrilla& fila);

}  // namespace quorix

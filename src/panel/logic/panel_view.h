#pragma once
// IPanelView: what the panel logic asks of the window while it loads and rewrites the grid.
// The panel window implements it; the command line and the tests use plain implementations.

#include <array>
#include <string>
#include <vector>

namespace quorix {

// The ten cell texts of one data row of the panel grid.
using FilaGrilla = std::array<std::string, 10>;

class IPanelView {
 public:
  virtual ~IPanelView() = default;

  // The progress bar: shown with a maximum and position 0, advanced by one per row, hidden.
  virtual void MostrarCarga() = 0;
  virtual void IniciarCarga(int maximum) = 0;
  virtual void AvanzarCarga() = 0;
  virtual void OcultarCarga() = 0;
  // Lets the application process pending messages (clicks may arrive here).
  virtual void ProcesarMensajes() = 0;

  // Replaces the data rows of the grid (the header row stays).
  virtual void EscribirGrilla(const std::vector<FilaGrilla>& rows) = 0;
  // Enables or disables "&Ver Indicadores" and "C&omparar".
  virtual void HabilitarGraf(bool enabled) = 0;
  virtual void HabilitarComparar(bool enabled) = 0;
  // The caption of the mode button.
  virtual void CaptionOnLine(const std::string& caption) = 0;
  // The text that says which values the grid holds ("Valores en línea", "Valores históricos").
  virtual void TextoValores(const std::string& text) = 0;
};

}  // namespace quorix

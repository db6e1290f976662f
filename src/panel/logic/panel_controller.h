#pragma once
// PanelController: what the panel window does, without the window: loading the grid model
// from the data module, the history/online mode, refresh, company change, the snapshot
// deletion and the close report. The window forwards its events here.
//
// The loads let the application process messages after every row, so a click can ask for a
// second load while one is running. Every user action therefore goes through Ejecutar: an
// action asked for while another runs waits and runs right after it, in the order asked.

#include <deque>
#include <functional>
#include <string>

#include "panel/logic/number_format.h"
#include "panel/logic/panel_model.h"
#include "panel/logic/panel_source.h"
#include "panel/logic/panel_view.h"

namespace quorix {

class PanelController {
 public:
  PanelController(IPanelSource& source, IPanelView& view,
                  NumberFormat formato = NumberFormat::FromEnvironment());

  // Runs a user action now, or after the running one when an action is running. An exception
  // of the action leaves this call and drops the actions that waited behind it.
  void Ejecutar(const std::function<void()>& action);
  // True while an action runs.
  bool Ocupado() const { return ocupado_; }
  // Calls `callback` once no action runs any more (at once when none runs).
  void AlTerminar(const std::function<void()>& callback);

  // The show of the window, after its region and header: the calculation run when the host
  // runs online, the first load with the online values or the history, the snapshot deletion.
  // Throws Error ("Error borrando registros en IG_HISTT ...") when a deletion fails.
  void FormShow();
  // Reloads the model and the grid. Errors of the data module leave it with the model as far
  // as it got and the grid as it was.
  void CargarDatos();
  void CargarVariables();
  void CargarIndicadores();
  // Writes the model into the grid and sets the button states.
  void CargarGrilla();
  // A click on the header of a grid column: sorts by the column's key and rewrites the grid.
  void OrdenarPorColumna(int column);
  // The comparison check of data row `index` (0-based) changed in the grid.
  void MarcarComparacion(size_t index, bool marcado);

  // The mode button: "Historicos" loads the history values, "En Linea" recalculates and loads
  // the online ones; the caption then offers the other values again.
  void xpBtnOnLineClick();
  // "&Refrescar": the online values are recalculated and loaded again, the history reloaded.
  void xpButton2Click();
  // The company list chose the company whose code is `codigo`; the mode is the host's again.
  // Throws ConvertError for a code that is no integer, and the server's Error for a company the
  // user has no rights to, before anything changes.
  void CBEmpresasChange(const std::string& codigo);
  // Reports the program's exit to the server; failures are ignored.
  void FormClose();
  // Closing is always allowed.
  bool FormCloseQuery() const { return true; }

  // The grid holds the online values (of the last calculation run), else the history.
  bool OnLine() const { return onLine_; }

  PanelModel& Modelo() { return modelo_; }
  const PanelModel& Modelo() const { return modelo_; }
  const NumberFormat& Formato() const { return formato_; }

 private:
  void ModoYCarga();  // the host's mode, its calculation run and the load
  // Loads the grid with the online values or the history and shows which it holds; a load that
  // fails leaves the mode as it was, like the grid.
  void CargarModo(bool online);
  void MostrarModo();
  // A calculation run on an empty snapshot. Throws what the deletion and the run throw.
  void CalcularDatos();
  void BorrarSnapshot();
  template <typename Fill>
  void CargarFilas(const DataPacket& packet, Fill fill);
  // A row of the model with its values read through the getters of the current mode.
  TDato Fila(const char* tipo, const std::string& codigo, const Variant& nombre,
             const Variant& metMini, const Variant& metSati, const Variant& naturaleza);

  IPanelSource& source_;
  IPanelView& view_;
  NumberFormat formato_;
  PanelModel modelo_;
  bool onLine_ = false;
  bool ocupado_ = false;
  std::deque<std::function<void()>> pendientes_;
  std::deque<std::function<void()>> alTerminar_;
};

}  // namespace quorix

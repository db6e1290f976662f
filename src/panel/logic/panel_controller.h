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
  // runs online, the first load, history mode, the snapshot deletion. Throws Error
  // ("Error borrando registros en IG_HISTT ...") when the deletion fails.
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

  // The mode button ("Historicos" / "En Linea").
  void xpBtnOnLineClick();
  // "&Refrescar".
  void xpButton2Click();
  // The company list chose the company whose code is `codigo`. Throws ConvertError for a code
  // that is no integer, before anything changes.
  void CBEmpresasChange(const std::string& codigo);
  // Reports the program's exit to the server; failures are ignored.
  void FormClose();
  // Closing is always allowed.
  bool FormCloseQuery() const { return true; }

  bool DatosOnLine() const { return datosOnLine_; }
  void SetDatosOnLine(bool value);
  bool OnLine() const { return onLine_; }

  PanelModel& Modelo() { return modelo_; }
  const PanelModel& Modelo() const { return modelo_; }
  const NumberFormat& Formato() const { return formato_; }

 private:
  void ModoYCarga();  // steps 3 to 5 of the show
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
  bool datosOnLine_ = false;
  bool onLine_ = false;
  bool ocupado_ = false;
  std::deque<std::function<void()>> pendientes_;
  std::deque<std::function<void()>> alTerminar_;
};

}  // namespace quorix

/*
 * Joins the panel window's two chart buttons to their actions: ConectarGraficas makes the
 * connections, and each click then works on the panel's rows as they are at that moment.
 */
#include "panel/ui/chart_panel_link.h"

#include <QMessageBox>
#include <algorithm>

#include "panel/logic/chart_data.h"
#include "panel/ui/compara_window.h"
#include "panel/ui/frm_zelmi.h"
#include "panel/ui/panel_grid.h"
#include "platform/failure_text.h"

namespace quorix {

void GraficaCompara(TFrmZelmi& panel) {
  // exec() blocks until the window closes, so the captured panel reference and the local window
  // stay valid while rows are read.
  TFrmCompara compara([&panel] { return FilasDeGrafica(panel.Logica().Modelo().FArDatos()); },
                      &panel);
  compara.GraficaCompara();
  compara.exec();
}

std::string SeleccionGrafica(TFrmZelmi& panel) {
  const int fila = std::max(0, panel.SGVaria()->currentRow());
  return SeleccionGrafica(panel.Logica().Modelo().FArDatos(), fila, panel.Logica().OnLine());
}

void xpBtnGrafClick(TFrmZelmi& panel, const GraficasSesion& sesion) {
  try {
    // The server and the session values are asked for inside the try, so a failure there is shown
    // like one of the server call. shell must be set by now.
    xpBtnGrafClick(sesion.servidor(), sesion.sesion(), SeleccionGrafica(panel), *sesion.shell);
  } catch (const std::exception& e) {
    if (sesion.prompt) {
      ShowFailure(*sesion.prompt, e, panel.windowTitle().toStdString());
    } else {
      QMessageBox::critical(&panel, panel.windowTitle(), QString::fromUtf8(FailureText(e).c_str()));
    }
  }
}

void ConectarGraficas(TFrmZelmi& panel, GraficasSesion sesion) {
  QObject::connect(&panel, &TFrmZelmi::CompararClick, &panel, [&panel] { GraficaCompara(panel); });
  QObject::connect(&panel, &TFrmZelmi::VerIndicadoresClick, &panel,
                   [&panel, sesion = std::move(sesion)] { xpBtnGrafClick(panel, sesion); });
}

}  // namespace quorix

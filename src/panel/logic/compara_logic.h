#pragma once
// ComparaGrafica: what the comparison window TFrmCompara shows, without the window: the
// chart's title, the kind of its one series, whether the series shows point marks and the
// points from the ticked grid rows. The window draws it.

#include <string>
#include <utility>
#include <vector>

#include "panel/logic/chart_data.h"

namespace quorix {

class ComparaGrafica {
 public:
  static constexpr const char* kTitulo = "Comparaci\u00f3n de Indicadores";

  // A bar chart with point marks, one colour per point, no title and no points.
  ComparaGrafica() = default;

  // The opening of the window (GraficaCompara): the title becomes the single line
  // kTitulo and the series is filled from the rows.
  void GraficaCompara(const std::vector<FilaGrafica>& filas);
  // Refills the series from the ticked rows.
  void CargarDatosGrafica(const std::vector<FilaGrafica>& filas);
  // The chooser closed (SpeedButton3Click). Only when it closed with "&Aceptar": a chosen
  // kind replaces the series by one of that kind with the kind's point marks, and the series
  // is refilled from the rows in every case. Returns whether the chart was refilled.
  bool ElegirTipo(bool aceptado, TipoGrafica elegido, const std::vector<FilaGrafica>& filas);

  // A chart of other rows (the dynamic graphs of maintenance windows): that title, a series of
  // that kind with the kind's point marks, and these points, each in the palette colour of its
  // position. No kind chosen gives bars.
  void MostrarPuntos(const std::string& titulo, TipoGrafica tipo,
                     const std::vector<std::pair<std::string, double>>& puntos);

  const std::vector<std::string>& Titulo() const { return titulo_; }
  TipoGrafica Tipo() const { return tipo_; }
  bool Marcas() const { return marcas_; }
  const std::vector<PuntoGrafica>& Puntos() const { return puntos_; }

 private:
  std::vector<std::string> titulo_;
  TipoGrafica tipo_ = TipoGrafica::kBarras;
  bool marcas_ = true;
  std::vector<PuntoGrafica> puntos_;
};

}  // namespace quorix

#include "panel/ui/chart_series.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalStackedBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPieSeries>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "panel/logic/compara_logic.h"

namespace quorix {
namespace {

QColor Color(const ColorGrafica& c) { return {c.r, c.g, c.b}; }
QString Texto(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QFont Fuente(int pixels, bool bold = false) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

QStringList Categorias(const std::vector<PuntoGrafica>& puntos) {
  QStringList names;
  for (const PuntoGrafica& p : puntos) names << Texto(p.etiqueta);
  return names;
}

// A value axis over the points that always shows zero, with round steps.
QValueAxis* EjeValores(const std::vector<PuntoGrafica>& puntos) {
  double lo = 0, hi = 0;
  for (const PuntoGrafica& p : puntos) {
    lo = std::min(lo, p.valor);
    hi = std::max(hi, p.valor);
  }
  if (lo == hi) hi = lo + 1;
  const double margin = (hi - lo) * 0.08;
  auto* axis = new QValueAxis;
  axis->setRange(lo < 0 ? lo - margin : 0, hi > 0 ? hi + margin : 0);
  axis->applyNiceNumbers();
  axis->setLabelFormat(QStringLiteral("%.10g"));
  axis->setLabelsFont(Fuente(10));
  axis->setGridLineColor(QColor(175, 195, 215));
  return axis;
}

QBarCategoryAxis* EjeCategorias(const std::vector<PuntoGrafica>& puntos) {
  auto* axis = new QBarCategoryAxis;
  axis->append(Categorias(puntos));
  axis->setLabelsFont(Fuente(10));
  axis->setGridLineVisible(false);
  return axis;
}

// Bars: one bar set per point, holding the point's value in its own category and zero in
// the others, stacked, so that every bar has its own colour.
QAbstractSeries* Barras(QChart& chart, const ComparaGrafica& g, bool horizontal) {
  const auto& puntos = g.Puntos();
  QAbstractBarSeries* series =
      horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                 : static_cast<QAbstractBarSeries*>(new QStackedBarSeries);
  for (size_t i = 0; i < puntos.size(); ++i) {
    auto* set = new QBarSet(Texto(puntos[i].etiqueta));
    for (size_t j = 0; j < puntos.size(); ++j) set->append(i == j ? puntos[i].valor : 0.0);
    set->setColor(Color(puntos[i].color));
    set->setBorderColor(Color(puntos[i].color).darker(140));
    set->setLabelColor(QColor(30, 30, 30));
    set->setLabelFont(Fuente(10, true));
    series->append(set);
  }
  // Each bar is named under its own category; a legend would repeat every name.
  series->setBarWidth(0.6);
  series->setLabelsVisible(g.Marcas());
  series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  series->setLabelsFormat(QStringLiteral("@value"));
  chart.addSeries(series);
  chart.legend()->setVisible(false);
  if (puntos.empty()) return series;  // only the title
  QAbstractAxis* categories = EjeCategorias(puntos);
  QAbstractAxis* values = EjeValores(puntos);
  chart.addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
  chart.addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
  series->attachAxis(categories);
  series->attachAxis(values);
  return series;
}

// Lines, areas and points: x is the point's position under the category axis.
QAbstractSeries* Xy(QChart& chart, const ComparaGrafica& g) {
  const auto& puntos = g.Puntos();
  QXYSeries* xy = nullptr;
  QAbstractSeries* series = nullptr;
  const QColor first = puntos.empty() ? Color(ColorDePunto(0)) : Color(puntos.front().color);
  if (g.Tipo() == TipoGrafica::kPuntos) {
    auto* scatter = new QScatterSeries;
    scatter->setMarkerSize(14);
    scatter->setBorderColor(QColor(60, 60, 60));
    xy = scatter;
    series = scatter;
  } else {
    auto* line = new QLineSeries;
    QPen pen(g.Tipo() == TipoGrafica::kArea ? first.darker(130) : first, 2.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    line->setPen(pen);
    xy = line;
    series = line;
  }
  for (size_t i = 0; i < puntos.size(); ++i) xy->append(static_cast<double>(i), puntos[i].valor);
  if (g.Tipo() == TipoGrafica::kArea) {
    // Every point in its own colour: each point owns the band from half-way to its left
    // neighbour to half-way to its right one, over the width of the area.
    auto* area = new QAreaSeries(static_cast<QLineSeries*>(xy));
    xy->setParent(area);  // the area does not own its boundary line
    QLinearGradient fill(0, 0, 1, 0);
    fill.setCoordinateMode(QGradient::ObjectBoundingMode);
    const size_t n = puntos.size();
    const double step = n > 1 ? 1.0 / static_cast<double>(n - 1) : 1.0;
    for (size_t i = 0; i < n; ++i) {
      const QColor c = Color(puntos[i].color);
      const double from = i == 0 ? 0.0 : (static_cast<double>(i) - 0.5) * step + 1e-6;
      const double to = i + 1 == n ? 1.0 : (static_cast<double>(i) + 0.5) * step;
      fill.setColorAt(from, c);
      fill.setColorAt(to, c);
    }
    if (n == 0) fill.setColorAt(0, first);
    area->setBrush(fill);
    QPen border(QColor(40, 60, 90), 1.5);
    border.setJoinStyle(Qt::RoundJoin);
    area->setPen(border);
    series = area;
  } else {
    // Every point in its own colour (the line between them in the first one).
    for (size_t i = 0; i < puntos.size(); ++i) {
      xy->setPointConfiguration(static_cast<int>(i), QXYSeries::PointConfiguration::Color,
                                Color(puntos[i].color));
    }
    if (g.Tipo() == TipoGrafica::kLineas) {
      xy->setPointsVisible(true);
      xy->setMarkerSize(9);
    }
  }
  // The point marks (the value at each point); an area carries them itself.
  if (auto* area = qobject_cast<QAreaSeries*>(series)) {
    area->setPointLabelsVisible(g.Marcas());
    area->setPointLabelsFormat(QStringLiteral("@yPoint"));
  } else {
    xy->setPointLabelsVisible(g.Marcas());
    xy->setPointLabelsFormat(QStringLiteral("@yPoint"));
    xy->setPointLabelsFont(Fuente(10, true));
    xy->setPointLabelsColor(QColor(30, 30, 30));
    xy->setPointLabelsClipping(false);
  }
  chart.addSeries(series);
  chart.legend()->setVisible(false);
  if (puntos.empty()) return series;  // only the title
  QAbstractAxis* categories = EjeCategorias(puntos);
  QAbstractAxis* values = EjeValores(puntos);
  chart.addAxis(categories, Qt::AlignBottom);
  chart.addAxis(values, Qt::AlignLeft);
  series->attachAxis(categories);
  series->attachAxis(values);
  return series;
}

QAbstractSeries* Torta(QChart& chart, const ComparaGrafica& g) {
  auto* pie = new QPieSeries;
  for (const PuntoGrafica& p : g.Puntos()) {
    QPieSlice* slice = pie->append(Texto(p.etiqueta), std::abs(p.valor));
    slice->setColor(Color(p.color));
    slice->setBorderColor(Qt::white);
    slice->setLabelVisible(g.Marcas());
  }
  pie->setPieSize(0.78);
  chart.addSeries(pie);
  // Without axes the names are in the legend, each with its slice's colour.
  chart.legend()->setVisible(true);
  chart.legend()->setAlignment(Qt::AlignRight);
  chart.legend()->setFont(Fuente(11));
  return pie;
}

}  // namespace

void LlenarGrafica(QChart& chart, const ComparaGrafica& grafica) {
  chart.removeAllSeries();
  const QList<QAbstractAxis*> axes = chart.axes();
  for (QAbstractAxis* axis : axes) {
    chart.removeAxis(axis);
    delete axis;
  }
  QStringList lines;
  for (const std::string& line : grafica.Titulo()) lines << Texto(line);
  chart.setTitle(lines.join(QLatin1Char('\n')));
  chart.setTitleFont(Fuente(14, true));
  chart.setTitleBrush(QColor(23, 60, 110));
  QAbstractSeries* series = nullptr;
  switch (grafica.Tipo()) {
    case TipoGrafica::kBarrasHorizontales: series = Barras(chart, grafica, true); break;
    case TipoGrafica::kLineas:
    case TipoGrafica::kArea:
    case TipoGrafica::kPuntos: series = Xy(chart, grafica); break;
    case TipoGrafica::kTorta: series = Torta(chart, grafica); break;
    default: series = Barras(chart, grafica, false); break;
  }
  series->setObjectName(QStringLiteral("Series1"));
}

}  // namespace quorix

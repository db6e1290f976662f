#pragma once
// Fills a Qt chart with what the comparison chart logic decides: its title, one series of the
// chosen kind with one colour per point, the series' point marks and the axes the kind needs.

class QChart;

namespace quorix {

class ComparaGrafica;

// Replaces the series and axes of `chart` by those of `grafica` and sets its title.
void LlenarGrafica(QChart& chart, const ComparaGrafica& grafica);

}  // namespace quorix

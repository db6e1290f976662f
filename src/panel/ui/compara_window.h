#pragma once
// TFrmCompara: the borderless comparison window: a title bar to drag it by, a chart of the
// ticked grid rows, and the "Gráfica" button that opens the chart kind chooser. What the chart
// shows is ComparaGrafica's; the window draws it with Qt Charts.

#include <QDialog>
#include <QPoint>
#include <QRegion>
#include <functional>
#include <vector>

#include "panel/logic/chart_data.h"
#include "panel/logic/compara_logic.h"
#include "widgets/ui/window_drag.h"

class QChart;
class QChartView;
class QLabel;
class QToolButton;

namespace quorix {

class TFrmGrafica;

class TFrmCompara : public QDialog {
  Q_OBJECT

 public:
  // The rows of the grid in grid order, as they are when asked.
  using Filas = std::function<std::vector<FilaGrafica>()>;

  explicit TFrmCompara(Filas filas, QWidget* parent = nullptr);
  ~TFrmCompara() override;

  // The region of a window of this size: a rounded rectangle from (2, 2) to (width - 2,
  // height - 2) with corner ellipses of 19 x 19.
  static QRegion RegionRedondeada(const QSize& size);

  // The opening of the window: the title, then the chart filled from the ticked rows.
  void GraficaCompara();
  // Refills the chart's series from the ticked rows.
  void CargarDatosGrafica();
  // "Gráfica": shows the chooser modally; "&Aceptar" applies its choice and refills.
  void SpeedButton3Click();
  // Applies the chooser's result (what SpeedButton3Click does once it has closed).
  void AplicarSelector(int resultado, const TFrmGrafica& selector);
  // Maximises the window and sets its region again (the button is never visible).
  void SpeedButton2Click();
  void Image2MouseDown(const QPoint& pos, const QPoint& globalPos);

  const ComparaGrafica& Logica() const { return logica_; }
  QChart* CGraf() const { return chart_; }
  QChartView* CGrafView() const { return view_; }
  QToolButton* SpeedButton1() const { return speedButton1_; }
  QToolButton* SpeedButton2() const { return speedButton2_; }
  QToolButton* SpeedButton3() const { return speedButton3_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Redibujar();

  Filas filas_;
  ComparaGrafica logica_;
  QChart* chart_ = nullptr;  // owned by the view
  QChartView* view_ = nullptr;
  QToolButton* speedButton1_ = nullptr;
  QToolButton* speedButton2_ = nullptr;
  QToolButton* speedButton3_ = nullptr;
  std::vector<QWidget*> titulo_;
  WindowDrag arrastre_{*this};
};

}  // namespace quorix

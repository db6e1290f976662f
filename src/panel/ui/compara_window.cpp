/*
 * Shows the comparison chart in a frameless modal window that draws its own title bar, frame and
 * rounded corners. The constructor builds the widgets around an empty chart; the rows come later
 * through filas_, which is called anew for each load or choice of kind. logica_ turns those rows
 * into the chart's contents, and Redibujar carries its state over to chart_. With no system title
 * bar, dragging is caught by an event filter on the title pictures.
 */
#include "panel/ui/compara_window.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "panel/ui/chart_pictures.h"
#include "panel/ui/chart_series.h"
#include "panel/ui/grafica_window.h"
#include "widgets/ui/window_placement.h"

namespace quorix {
namespace {

QFont Fuente(int pixels, bool bold = false) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

// A stretched picture scales with the space its layout gives it, so a strip one pixel wide can
// fill the bar; the others stay at their image's size.
QLabel* Picture(QWidget* parent, const char* name, const QImage& image, bool stretched) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setPixmap(QPixmap::fromImage(image));
  label->setScaledContents(stretched);
  if (!stretched) label->setFixedSize(image.size());
  label->setSizePolicy(stretched ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                       stretched ? QSizePolicy::Expanding : QSizePolicy::Fixed);
  return label;
}

QWidget* ColourPanel(QWidget* parent, const char* name, const QColor& colour) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setAutoFillBackground(true);
  QPalette pal = panel->palette();
  pal.setColor(QPalette::Window, colour);
  panel->setPalette(pal);
  return panel;
}

QToolButton* TitleButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  b->setFont(QFont(QStringLiteral("Liberation Sans"), -1, QFont::Bold));
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setStyleSheet(QStringLiteral(
      "QToolButton { color: white; border: none; background: transparent; font-size: 11px; }"
      "QToolButton:hover { background: rgba(255,255,255,60); border-radius: 3px; }"
      "QToolButton:pressed { background: rgba(0,0,0,50); }"));
  return b;
}

}  // namespace

TFrmCompara::TFrmCompara(Filas filas, QWidget* parent) : QDialog(parent), filas_(std::move(filas)) {
  setObjectName(QStringLiteral("FrmCompara"));
  setWindowTitle(QStringLiteral("Comparaci\u00f3n de Indicadores"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setModal(true);
  setFont(Fuente(11));
  resize(688, 453);
  CentreBeforeShowing(*this);

  // Without margins or gaps the rows add up to the window: of 453 pixels in height the title takes
  // 29 and the bottom frame 18, which leaves 406 for the middle, and of that Panel7 takes 32 and
  // the chart 374.
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  // Panel1: the title bar of three pictures, all of them drag the window.
  QWidget* panel1 = ColourPanel(this, "Panel1", ChartColors::TitleBottom());
  panel1->setFixedHeight(29);
  auto* top = new QHBoxLayout(panel1);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  titulo_ = {Picture(panel1, "Image2", CompareTitleLeft(), false),
             Picture(panel1, "Image3", CompareTitleMiddle(), true),
             Picture(panel1, "Image1", CompareTitleRight(), false)};
  for (QWidget* w : titulo_) {
    top->addWidget(w);
    w->installEventFilter(this);
  }
  root->addWidget(panel1);
  speedButton1_ = TitleButton(panel1, "SpeedButton1", QStringLiteral("X"));
  connect(speedButton1_, &QToolButton::clicked, this, &QDialog::close);
  speedButton2_ = TitleButton(panel1, "SpeedButton2", QStringLiteral("-"));
  speedButton2_->hide();
  connect(speedButton2_, &QToolButton::clicked, this, &TFrmCompara::SpeedButton2Click);

  // The middle: Panel4 at the left edge, the chart over Panel7, Panel5 at the right edge.
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);
  QWidget* panel4 = ColourPanel(this, "Panel4", ChartColors::Back());
  panel4->setFixedWidth(16);
  auto* strips = new QHBoxLayout(panel4);
  strips->setContentsMargins(0, 0, 0, 0);
  strips->setSpacing(0);
  // Once the window is shown its mask starts at x = 2, which cuts this strip away and leaves the
  // inner one as the visible left edge.
  QWidget* outer = ColourPanel(panel4, "Panel4Outer", Qt::white);
  outer->setFixedWidth(2);
  QWidget* inner = ColourPanel(panel4, "Panel4Inner", ChartColors::Strip());
  inner->setFixedWidth(2);
  strips->addWidget(outer);
  strips->addWidget(inner);
  strips->addStretch();
  middle->addWidget(panel4);

  auto* centre = new QVBoxLayout;
  centre->setContentsMargins(0, 0, 0, 0);
  centre->setSpacing(0);
  chart_ = new QChart;
  chart_->setObjectName(QStringLiteral("CGraf"));
  chart_->setBackgroundBrush(ChartColors::Back());
  chart_->setBackgroundRoundness(0);
  chart_->setDropShadowEnabled(false);
  chart_->setPlotAreaBackgroundVisible(false);
  chart_->setAnimationOptions(QChart::NoAnimation);
  chart_->setMargins(QMargins(6, 4, 10, 4));
  // The view takes ownership of the chart, so chart_ must not be deleted separately.
  view_ = new QChartView(chart_, this);
  view_->setObjectName(QStringLiteral("CGrafView"));
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setBackgroundBrush(ChartColors::Back());
  centre->addWidget(view_, 1);
  QWidget* panel7 = ColourPanel(this, "Panel7", ChartColors::Back());
  panel7->setFixedHeight(32);
  speedButton3_ = new QToolButton(panel7);
  speedButton3_->setObjectName(QStringLiteral("SpeedButton3"));
  speedButton3_->setGeometry(6, 3, 71, 24);
  speedButton3_->setText(QStringLiteral("Gr\u00e1fica"));
  speedButton3_->setIcon(QIcon(QPixmap::fromImage(ChartChooserGlyph())));
  speedButton3_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  speedButton3_->setAutoRaise(true);
  speedButton3_->setFont(Fuente(11));
  speedButton3_->setStyleSheet(QStringLiteral(
      "QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 1px 3px; }"
      "QToolButton:hover { border-color: rgb(38,99,146); background: rgba(255,255,255,90); }"
      "QToolButton:pressed { background: rgba(38,99,146,60); }"));
  connect(speedButton3_, &QToolButton::clicked, this, &TFrmCompara::SpeedButton3Click);
  centre->addWidget(panel7);
  middle->addLayout(centre, 1);
  QLabel* panel5 = Picture(this, "Panel5", CompareRightEdge(), true);
  panel5->setFixedWidth(23);
  middle->addWidget(panel5);
  root->addLayout(middle, 1);

  // Panel2: the bottom frame.
  QWidget* panel2 = ColourPanel(this, "Panel2", ChartColors::Back());
  panel2->setFixedHeight(18);
  auto* bottom = new QHBoxLayout(panel2);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->setSpacing(0);
  bottom->addWidget(Picture(panel2, "Image4", CompareBottomLeft(), false));
  bottom->addWidget(Picture(panel2, "Image6", CompareBottomMiddle(), true));
  bottom->addWidget(Picture(panel2, "Image5", CompareBottomRight(), false));
  root->addWidget(panel2);
}

TFrmCompara::~TFrmCompara() = default;

// Builds the window's shape from a full-width middle block and single-pixel rows for the corners,
// two pixels inside the window on each side. For 688 x 453 the shape is 684 x 449: the middle
// block starts at y = 12 and is 429 high, with ten rows above it and ten below. A size that leaves
// no width or height gives an empty region.
QRegion TFrmCompara::RegionRedondeada(const QSize& size) {
  const int left = 2, top = 2, right = size.width() - 2, bottom = size.height() - 2;
  const int w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0) return {};
  constexpr double kRadio = 9.5;  // corner ellipses of 19 x 19
  const int r = static_cast<int>(std::ceil(kRadio));
  QRegion region(left, top + r, w, std::max(0, h - 2 * r));
  // Each pass adds one row at the top and its mirror at the bottom. dy is the height of the
  // corner's centre above or below the row's middle: for y = 0 it is 9, so the inset is 9.5 -
  // sqrt(90.25 - 81) = 6.46, rounded to 6; for y = 3 the inset is 2, and from y = 6 on it is 0.
  // The bound y < h keeps the rows inside a shape lower than ten pixels.
  for (int y = 0; y < r && y < h; ++y) {
    const double dy = kRadio - (y + 0.5);
    const int inset =
        static_cast<int>(std::lround(kRadio - std::sqrt(std::max(0.0, kRadio * kRadio - dy * dy))));
    region += QRegion(left + inset, top + y, w - 2 * inset, 1);
    region += QRegion(left + inset, bottom - 1 - y, w - 2 * inset, 1);
  }
  return region;
}

void TFrmCompara::GraficaCompara() {
  logica_.GraficaCompara(filas_());
  Redibujar();
}

void TFrmCompara::CargarDatosGrafica() {
  logica_.CargarDatosGrafica(filas_());
  Redibujar();
}

void TFrmCompara::SpeedButton3Click() {
  TFrmGrafica selector(this);
  const int resultado = selector.exec();
  AplicarSelector(resultado, selector);
}

void TFrmCompara::AplicarSelector(int resultado, const TFrmGrafica& selector) {
  // The rows are fetched before ElegirTipo runs, even after a cancel; the chart is redrawn only
  // when it returns true.
  if (logica_.ElegirTipo(resultado == TFrmGrafica::kAceptar, selector.Seleccion().Tipo(),
                         filas_())) {
    Redibujar();
  }
}

void TFrmCompara::SpeedButton2Click() {
  showMaximized();
  setMask(RegionRedondeada(size()));
  update();
}

// LlenarGrafica first removes the old series and axes, so repeated calls do not pile them up.
void TFrmCompara::Redibujar() { LlenarGrafica(*chart_, logica_); }

void TFrmCompara::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  setMask(RegionRedondeada(size()));
}

void TFrmCompara::resizeEvent(QResizeEvent* event) {
  // Neither title button is in a layout, so each resize places them by hand. Qt holds back a
  // hidden window's resize event until it is shown, so the resize() in the constructor does not
  // get here before the buttons exist.
  QDialog::resizeEvent(event);
  // The title buttons keep their places from the right edge (658 and 637 in a 688 window).
  speedButton1_->setGeometry(width() - 30, 6, 17, 17);
  speedButton2_->setGeometry(width() - 51, 6, 17, 17);
  speedButton1_->raise();
  speedButton2_->raise();
}

void TFrmCompara::Image2MouseDown(const QPoint& pos, const QPoint& globalPos) {
  // pos is in window coordinates: in the 29-pixel bar a press at y = 26 still starts a drag, and
  // one at 27 or 28 does not.
  if (pos.y() > 26) return;
  arrastre_.Start(globalPos);
}

bool TFrmCompara::eventFilter(QObject* watched, QEvent* event) {
  if (std::find(titulo_.begin(), titulo_.end(), watched) != titulo_.end() &&
      arrastre_.HandleMouse(event, [this, watched](const QMouseEvent& me) {
        if (me.button() == Qt::LeftButton) {
          // mapTo turns the position inside the pressed picture into one in the window, which
          // Image2MouseDown tests; the drag itself starts from the screen position.
          Image2MouseDown(static_cast<QWidget*>(watched)->mapTo(this, me.position().toPoint()),
                          me.globalPosition().toPoint());
        }
      })) {
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace quorix

/*
 * Lays out six clickable pictures in two rows of three, each with a hidden frame around it, and
 * two buttons that end the dialog with a result. A release on a picture reaches eventFilter, which
 * passes the picture's object name to seleccion_; MostrarMarcos then shows the frames that
 * seleccion_ reports as visible. The object names are therefore part of the logic, not just
 * labels.
 */
#include "panel/ui/grafica_window.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "panel/ui/chart_pictures.h"
#include "widgets/ui/xp_button.h"

namespace quorix {
namespace {

// An unfilled frame with a navy pen three pixels wide.
class SelectionFrame : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // The pen is centred on the rectangle's edge, so an inset of 1.5 keeps all three pixels inside
  // the widget: at width 77 the edges lie at 1.5 and 75.5 and the stroke covers 0 to 77.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(QColor(0, 0, 128), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, width() - 3, height() - 3));
  }
};

}  // namespace

TFrmGrafica::TFrmGrafica(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmGrafica"));
  setWindowTitle(QStringLiteral("Gr\u00e1fica"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(316, 203);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ChartColors::Back());
  setPalette(pal);
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(11);
  setFont(f);

  for (int i = 0; i < 6; ++i) {
    // Index 4 gives x = 26 + 96 = 122 and y = 92; its frame starts at (118, 88) and leaves a
    // 4-pixel margin around the 69 x 60 picture.
    const int x = 26 + 96 * (i % 3);
    const int y = i < 3 ? 16 : 92;
    auto* frame = new SelectionFrame(this);
    frame->setObjectName(QStringLiteral("Sh%1").arg(i + 1));
    frame->setGeometry(x - 4, y - 4, 77, 68);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->hide();
    shs_[i] = frame;
    auto* img = new QLabel(this);
    img->setObjectName(QStringLiteral("Img%1").arg(i + 1));
    img->setGeometry(x, y, 69, 60);
    img->setPixmap(QPixmap::fromImage(ChartKindPicture(i + 1)));
    img->setCursor(Qt::PointingHandCursor);
    img->installEventFilter(this);
    imgs_[i] = img;
  }
  // In the order of the kinds that ChartKindPicture draws for 1 to 6.
  static const char* const kNombres[] = {
      "Barras", "Barras horizontales", "L\u00edneas", "\u00c1rea", "Puntos", "Torta"};
  for (int i = 0; i < 6; ++i) imgs_[i]->setToolTip(QString::fromUtf8(kNombres[i]));

  xpButton1_ = new TxpButton(this);
  xpButton1_->setObjectName(QStringLiteral("xpButton1"));
  xpButton1_->setGeometry(120, 168, 75, 25);
  xpButton1_->SetCaption("&Aceptar");
  xpButton1_->SetModalResult(kAceptar);
  xpButton2_ = new TxpButton(this);
  xpButton2_->setObjectName(QStringLiteral("xpButton2"));
  xpButton2_->setGeometry(216, 168, 75, 25);
  xpButton2_->SetCaption("&Cancelar");
  xpButton2_->SetModalResult(kCancelar);
}

TFrmGrafica::~TFrmGrafica() = default;

void TFrmGrafica::Img4Click(const QString& componente) {
  seleccion_.Img4Click(componente.toStdString());
  MostrarMarcos();
}

void TFrmGrafica::MostrarMarcos() {
  for (int i = 1; i <= 6; ++i) Sh(i)->setVisible(seleccion_.MarcoVisible(i));
}

bool TFrmGrafica::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    for (QLabel* img : imgs_) {
      if (watched != img) continue;
      // A label keeps receiving the mouse until the button is released, so a release outside its
      // picture cancels the click. The event is consumed in both cases.
      if (img->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        Img4Click(img->objectName());
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace quorix

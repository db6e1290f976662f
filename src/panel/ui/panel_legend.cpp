/*
 * Paints the legend from fixed rectangles and answers tooltips over it. NatureRect and StatusRect
 * are the one source of picture positions: painting places the pictures and labels by them, and
 * the tooltip handler tests the mouse against the same nature rectangles. Captions, labels and
 * hints go through Text at the moment they are needed, so a new translation takes effect with a
 * repaint.
 */
#include "panel/ui/panel_legend.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "panel/ui/panel_pictures.h"

namespace quorix {
namespace {

// Legend geometry, relative to the "Tipo" header box at (88, 14) of the bottom bar.
const QRect kTipoHeader(0, 0, 112, 23);
const QRect kTipoBox(0, 23, 112, 52);
const QRect kEstatusHeader(116, 0, 263, 23);
const QRect kEstatusBox(116, 23, 263, 52);
const QColor kBoxBack(255, 255, 244);

void HeaderBox(QPainter& p, const QRect& r, const QString& caption, const QFont& base) {
  p.fillRect(r, PanelColors::LegendHeader());
  QFont f = base;
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, caption);
}

void Box(QPainter& p, const QRect& r) {
  p.fillRect(r, kBoxBack);
  p.setPen(PanelColors::LegendHeader());
  p.setBrush(Qt::NoBrush);
  // A one-pixel pen draws the right and bottom edges one pixel past the rectangle, so it is shrunk
  // to keep the frame inside.
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

const char* const kStatusLabels[4] = {"< a la Meta M\u00ednima", "> a la Meta M\u00ednima",
                                      "> a la Meta Satisfactoria", "No Tiene Meta"};
// Indices for StatusPicture, paired by position with kStatusLabels. 3 is skipped because it draws
// an empty picture, so "No Tiene Meta" gets 4, the blue disc.
const int kStatusPictures[4] = {0, 1, 2, 4};

}  // namespace

PanelLegend::PanelLegend(QWidget* parent) : QWidget(parent) {
  setObjectName("Legend");
  resize(kEstatusHeader.right() + 1, kTipoBox.bottom() + 1);
  setAttribute(Qt::WA_TranslucentBackground);
}

QRect PanelLegend::NatureRect(int i) {
  // Three pictures to a row, 17 pixels apart: i = 4 is row 1, column 1, at (22, 52).
  const int row = i / 3, col = i % 3;
  return QRect(kTipoBox.left() + 5 + col * 17, kTipoBox.top() + 7 + row * 22, 16, 16);
}

QString PanelLegend::Text(const char* spanish) const {
  const QString text = QString::fromUtf8(spanish);
  // Without a translation function the Spanish text is used as it is.
  return translate_ ? translate_(text) : text;
}

void PanelLegend::SetTranslation(std::function<QString(const QString&)> translate) {
  translate_ = std::move(translate);
  update();
}

QString PanelLegend::NatureHint(int i) const {
  static const char* const hints[6] = {"Indicador Positivo", "Indicador Negativo",
                                       "Indicador Neutro",   "Variable Positiva",
                                       "Variable Negativa",  "Variable Neutra"};
  return i >= 0 && i < 6 ? Text(hints[i]) : QString();
}

QRect PanelLegend::StatusRect(int i) {
  // Read down the columns: the two minimum-goal marks, then the satisfactory goal and no goal.
  const int col = i / 2, row = i % 2;
  return QRect(kEstatusBox.left() + 3 + col * 117, kEstatusBox.top() + 7 + row * 22, 17, 17);
}

void PanelLegend::paintEvent(QPaintEvent*) {
  QPainter p(this);
  HeaderBox(p, kTipoHeader, Text("Tipo"), font());
  HeaderBox(p, kEstatusHeader, Text("Estatus"), font());
  Box(p, kTipoBox);
  Box(p, kEstatusBox);
  // HeaderBox and Box leave their bold font and coloured pen in the painter, so both are reset
  // before the labels.
  p.setFont(font());
  p.setPen(Qt::black);
  const char tipos[2] = {'I', 'V'};
  const char naturalezas[3] = {'P', 'N', 0};
  for (int i = 0; i < 6; ++i) {
    p.drawImage(NatureRect(i).topLeft(), NaturePicture(tipos[i / 3], naturalezas[i % 3]));
  }
  const int labelX = NatureRect(2).right() + 5;
  for (int row = 0; row < 2; ++row) {
    const QRect r = NatureRect(row * 3);
    p.drawText(QRect(labelX, r.top() - 2, kTipoBox.right() - labelX, r.height() + 4),
               Qt::AlignVCenter | Qt::AlignLeft, Text(row == 0 ? "Indicador" : "Variable"));
  }
  for (int i = 0; i < 4; ++i) {
    const QRect frame = StatusRect(i);
    p.setPen(QColor(160, 180, 200));
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    p.drawImage(frame.topLeft(), StatusPicture(kStatusPictures[i]));
    p.setPen(Qt::black);
    // Labels of the left column stop before the right column's pictures, those of the right column
    // before the box edge: widths 96 and 121. Longer texts are elided.
    const QRect label(
        frame.right() + 4, frame.top() - 2,
        (i < 2 ? StatusRect(2).left() - 1 : kEstatusBox.right() - 1) - frame.right() - 4,
        frame.height() + 4);
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(Text(kStatusLabels[i]), Qt::ElideRight, label.width()));
  }
}

bool PanelLegend::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(e);
    for (int i = 0; i < 6; ++i) {
      if (NatureRect(i).contains(help->pos())) {
        QToolTip::showText(help->globalPos(), NatureHint(i), this);
        return true;
      }
    }
    // Away from the nature pictures no hint applies: a showing one is hidden, and ignoring the
    // event lets Qt offer it to the parent widget.
    QToolTip::hideText();
    e->ignore();
    return true;
  }
  return QWidget::event(e);
}

}  // namespace quorix

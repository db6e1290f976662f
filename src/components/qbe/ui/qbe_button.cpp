/*
 * Wires a toolbar button to a query component: the constructor names it after the component,
 * paints its two icons and supplies the dialog hook if that is empty. A click then runs Use, which
 * hands control to the component and turns an Error into a prompt.
 */
#include "components/qbe/ui/qbe_button.h"

#include <QPainter>

#include "components/qbe/tq_sdb_qbe.h"
#include "components/qbe/ui/tqqbe.h"
#include "platform/error.h"
#include "platform/failure_text.h"

namespace quorix {

QbeButton::QbeButton(TQSDBQbe& component, QWidget* parent)
    : QToolButton(parent), component_(component) {
  setObjectName(QString::fromStdString(component.Name()));
  setFixedSize(TQSDBQbe::kSize, TQSDBQbe::kSize);
  setAutoRaise(true);
  setToolTip(TQSDBQbe::kHint);
  QIcon icon;
  icon.addPixmap(Glyph(true), QIcon::Normal);
  icon.addPixmap(Glyph(false), QIcon::Disabled);
  setIcon(icon);
  setIconSize(QSize(20, 20));
  // A hook set earlier stays in place. Otherwise exec blocks until the dialog closes, and only
  // Accepted yields true.
  if (!component_.ShowDialog) {
    component_.ShowDialog = [this](QbeDialogController& controller) {
      TQQBE dialog(controller, window());
      return dialog.exec() == QDialog::Accepted;
    };
  }
  connect(this, &QToolButton::clicked, this, &QbeButton::Use);
}

QPixmap QbeButton::Glyph(bool enabled) {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = enabled ? QColor(0, 0, 128) : QColor(160, 160, 160);
  // A sheet of rows, and a magnifying glass over it.
  p.setPen(QPen(ink, 1));
  p.setBrush(enabled ? QColor(255, 255, 230) : QColor(235, 235, 235));
  p.drawRect(1, 2, 13, 15);
  // The sheet's rows lie at y 6, 10 and 14.
  for (int y = 6; y <= 14; y += 4) p.drawLine(3, y, 12, y);
  p.setPen(QPen(enabled ? QColor(160, 0, 0) : QColor(150, 150, 150), 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(12.5, 10.5), 4.5, 4.5);
  p.drawLine(QPointF(15.8, 13.8), QPointF(19, 18.5));
  return pixmap;
}

void QbeButton::Use() {
  try {
    component_.Click();
  } catch (const Error& e) {
    // Without a prompt the failure is dropped; exceptions other than Error pass through.
    if (component_.Prompt) ShowFailure(*component_.Prompt, e, TQSDBQbe::kHint);
  }
}

}  // namespace quorix

/*
 * Asks for a colour through Qt's dialog, converting the packed value on the way in and out. Red
 * sits in the low byte, so 0x00FF8000 becomes red 0, green 128, blue 255.
 */
#include "widgets/ui/qt_color_dialog.h"

#include <QApplication>
#include <QColorDialog>

#include "widgets/ui/unattended.h"

namespace quorix {

QColor ToQColor(TColor color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor FromQColor(const QColor& color) {
  return static_cast<TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

std::optional<TColor> QtColorDialog::ChooseColor(TColor initial) {
  if (Unattended()) {
    ReportUnattended("", "colour dialog cancelled (unattended)");
    return std::nullopt;
  }
  const QColor chosen = QColorDialog::getColor(ToQColor(initial), QApplication::activeWindow());
  // Qt reports a cancelled dialog as an invalid colour.
  if (!chosen.isValid()) return std::nullopt;
  return FromQColor(chosen);
}

}  // namespace quorix

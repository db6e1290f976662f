#pragma once
// The painting of the panel grid's cells: the header row in its normal, pressed and hover looks
// and the data cells with their gradient, fills, pictures and texts.

#include <QFont>
#include <QRect>
#include <QString>

#include "panel/logic/panel_view.h"

class QPainter;

namespace quorix {

enum class HeaderLook { kNormal, kPressed, kHover };

// Paints header cell `rect`: the gradient over the cell less its bottom line and the bold text
// centred; then, for the pressed and hover looks, the cell shrunk by one pixel on every side
// solid (pressed) or with the gradient again (hover), and the text over it.
void DrawHeaderCell(QPainter& painter, const QRect& rect, const QString& text, QFont font,
                    HeaderLook look);
// Paints data cell `column` of a row with the texts `fila` (SGVariaDrawCell for data rows).
void DrawDataCell(QPainter& painter, const QRect& rect, int column, const FilaGrilla& fila,
                  const QFont& font);

}  // namespace quorix

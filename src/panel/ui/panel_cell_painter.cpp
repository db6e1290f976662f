/*
 * Paints single grid cells, with no state but a cache of pictures. DrawHeaderCell draws the normal
 * header and then, for the other looks, paints over its inside. DrawDataCell asks
 * CellLook::DeCelda what the cell should show and layers it: gradient, solid fill, text, picture.
 * Both change the painter's font and pen without restoring them, so callers save and restore the
 * painter around each call.
 */
#include "panel/ui/panel_cell_painter.h"

#include <QFontMetrics>
#include <QImage>

#include <QPainter>
#include <array>

#include "panel/logic/cell_look.h"
#include "panel/ui/panel_pictures.h"
#include "widgets/ui/fill_gradient_painter.h"

namespace quorix {
namespace {

const QColor kHeaderTop(217, 212, 170);
const QColor kHeaderBottom(255, 254, 211);
const QColor kDataTop(215, 235, 255);
const QColor kDataBottom(240, 248, 255);

// Halves of the free space, truncated toward zero.
int Half(int space) { return space / 2; }

// Draws `text` with its top left at (x, y), without clipping.
void TextAt(QPainter& p, int x, int y, const QString& text) {
  // drawText takes the baseline, so the ascent turns a top position into one.
  p.drawText(QPoint(x, y + p.fontMetrics().ascent()), text);
}

void CentredText(QPainter& p, const QRect& r, const QString& text) {
  const QFontMetrics fm = p.fontMetrics();
  // Text wider than the cell overhangs on both sides: 36 pixels in a cell of 31 start at -5 / 2 =
  // -2.
  TextAt(p, r.left() + Half(r.width() - fm.horizontalAdvance(text)),
         r.top() + Half(r.height() - fm.height()), text);
}

void CentredPicture(QPainter& p, const QRect& r, const QImage& pm) {
  p.drawImage(r.left() + Half(r.width() - pm.width()), r.top() + Half(r.height() - pm.height()),
              pm);
}

// The pictures, drawn once.
const QImage& Picture(const CellLook& look) {
  // Built on first use and kept, since cells are repainted often. Callers get a reference into
  // these arrays, and indice must be within the array: 0 to 5 here, 0 to 4 for estatus.
  static const std::array<QImage, 6> comparacion = [] {
    std::array<QImage, 6> a;
    for (int i = 0; i < 6; ++i) a[i] = ComparisonPicture(i);
    return a;
  }();
  static const std::array<QImage, 5> estatus = [] {
    std::array<QImage, 5> a;
    for (int i = 0; i < 5; ++i) a[i] = StatusPicture(i);
    return a;
  }();
  static const std::array<QImage, 2> marca = {CheckPicture(false), CheckPicture(true)};
  static const std::array<QImage, 6> naturaleza = {NaturePicture('I', 'P'), NaturePicture('I', 'N'),
                                                   NaturePicture('I', 0),   NaturePicture('V', 'P'),
                                                   NaturePicture('V', 'N'), NaturePicture('V', 0)};
  static const QImage ninguna;
  switch (look.imagen) {
    case CellLook::Imagen::kComparacion: return comparacion[look.indice];
    case CellLook::Imagen::kEstatus: return estatus[look.indice];
    case CellLook::Imagen::kMarca: return marca[look.marcado ? 1 : 0];
    case CellLook::Imagen::kNaturaleza:
      // Three pictures for 'I', then three for any other tipo: 'V' with 'N' gives 3 + 1 = 4. A
      // naturaleza other than 'P' or 'N' takes the third of its group.
      return naturaleza[(look.tipo == 'I' ? 0 : 3) + (look.naturaleza == 'P'   ? 0
                                                      : look.naturaleza == 'N' ? 1
                                                                               : 2)];
    case CellLook::Imagen::kNinguna: break;
  }
  return ninguna;
}

QColor FillColor(CellLook::Relleno r) {
  switch (r) {
    case CellLook::Relleno::kVerde: return {0, 128, 0};
    case CellLook::Relleno::kRojo: return {255, 0, 0};
    case CellLook::Relleno::kAmbar: return {255, 210, 26};
    case CellLook::Relleno::kNinguno: break;
  }
  // An invalid colour; DrawDataCell tests for kNinguno first and does not paint with it.
  return {};
}

}  // namespace

void DrawHeaderCell(QPainter& p, const QRect& rect, const QString& text, QFont font,
                    HeaderLook look) {
  // font is a copy, so the bold does not reach the caller's font.
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::black);
  const QRect shortened = rect.adjusted(0, 0, 0, -1);
  FillGradient(p, shortened, kHeaderTop, kHeaderBottom, GradientDirection::kTopToBottom, 255);
  CentredText(p, shortened, text);
  if (look == HeaderLook::kNormal) return;
  const QRect shrunk = rect.adjusted(1, 1, -1, -1);
  if (look == HeaderLook::kPressed) {
    // Covers the text already drawn, which must then be drawn again. In a cell 20 high with text
    // 14 high, the text moves from y 2 to y 3, as if pushed in.
    p.fillRect(shrunk, kHeaderTop);
    CentredText(p, shrunk, text);
  } else {
    FillGradient(p, shrunk, kHeaderTop, kHeaderBottom, GradientDirection::kTopToBottom, 255);
    const QFontMetrics fm = p.fontMetrics();
    // One pixel taller upward, which offsets the shrunken background: with the same 20 and 14 the
    // text stays at y 2, where the normal look has it.
    const QRect raised = rect.adjusted(0, -1, 0, 0);
    TextAt(p, shrunk.left() + Half(shrunk.width() - fm.horizontalAdvance(text)),
           raised.top() + Half(raised.height() - fm.height()), text);
  }
}

void DrawDataCell(QPainter& p, const QRect& rect, int column, const FilaGrilla& fila,
                  const QFont& font) {
  FillGradient(p, rect.adjusted(0, 0, 0, -1), kDataTop, kDataBottom,
               GradientDirection::kTopToBottom, 255);
  const CellLook look = CellLook::DeCelda(column, fila);
  // Fills the whole rectangle, including the bottom line that the gradient leaves out.
  if (look.relleno != CellLook::Relleno::kNinguno) p.fillRect(rect, FillColor(look.relleno));
  p.setFont(font);
  p.setPen(Qt::black);
  const QString text = QString::fromStdString(look.texto);
  // Picture at x 3 and text at x 22, side by side; the other pictures are centred and drawn over
  // any text.
  if (look.imagen == CellLook::Imagen::kNaturaleza) {
    TextAt(p, rect.left() + 22, rect.top() + Half(rect.height() - p.fontMetrics().height()), text);
    p.drawImage(rect.left() + 3, rect.top() + Half(rect.height() - 16), Picture(look));
    return;
  }
  if (!look.textoCentrado) {
    TextAt(p, rect.left() + 22, rect.top() + Half(rect.height() - p.fontMetrics().height()), text);
  } else if (!text.isEmpty()) {
    CentredText(p, rect, text);
  }
  if (look.imagen != CellLook::Imagen::kNinguna) CentredPicture(p, rect, Picture(look));
}

}  // namespace quorix

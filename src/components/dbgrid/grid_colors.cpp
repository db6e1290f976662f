/*
 * Decodes colour numbers stored by the forms and picks the background and text colour of a grid
 * cell. Cell reads the three row colours that EstablecerColores changes, and asks
 * IsFixedColumnColor first, so a fixed column colour outranks both the striping and the current
 * row.
 */
#include "components/dbgrid/grid_colors.h"

namespace quorix {

namespace {

// The system colour indexes of the suite's stored colours.
GridColor::System SystemOfIndex(uint32_t index) {
  switch (index) {
    case 0: return GridColor::System::ScrollBar;
    case 3: return GridColor::System::InactiveCaption;
    case 5: return GridColor::System::Window;
    case 8: return GridColor::System::WindowText;
    case 13: return GridColor::System::Highlight;
    case 14: return GridColor::System::HighlightText;
    case 24: return GridColor::System::InfoBackground;
    default: return GridColor::System::Window;
  }
}

}  // namespace

GridColor GridColor::FromStored(uint32_t stored) {
  // The top bit marks a system colour and only the low byte is used as its index: 0x80000005 gives
  // Window.
  if (stored & 0x80000000u) return Of(SystemOfIndex(stored & 0xFFu));
  // Red sits in the low byte, so 0x000000FF becomes Rgb(255, 0, 0).
  return Rgb(static_cast<uint8_t>(stored & 0xFF), static_cast<uint8_t>((stored >> 8) & 0xFF),
             static_cast<uint8_t>((stored >> 16) & 0xFF));
}

bool IsFixedColumnColor(const GridColor& c) {
  return c == GridColor::Rgb(233, 233, 233) || c == GridColor::Rgb(128, 128, 128) ||
         c == GridColor::Of(GridColor::System::ScrollBar) ||
         c == GridColor::Of(GridColor::System::InactiveCaption);
}

void GridColors::EstablecerColores(bool pBoDefault, char pChItem, const GridColor& color) {
  switch (pChItem) {
    case 'A': FColorA = color; break;
    case 'B': FColorB = color; break;
    case 'F': FColorF = color; break;
    case 'G':
      if (pBoDefault) {
        // Equal colours make the stripes vanish; FColorF is left alone, so the current row still
        // stands out.
        FColorA = FColorB = GridColor::Of(GridColor::System::InfoBackground);
      } else {
        *this = GridColors{};
      }
      break;
    default: break;
  }
}

CellColors GridColors::Cell(bool currentRow, int recNo, const GridColor& column) const {
  const GridColor windowText = GridColor::Of(GridColor::System::WindowText);
  if (currentRow) {
    if (IsFixedColumnColor(column)) return {column, windowText};
    return {FColorF, GridColor::Of(GridColor::System::HighlightText)};
  }
  if (IsFixedColumnColor(column)) return {column, windowText};
  // Record 3 takes FColorA and record 4 takes FColorB.
  return {recNo % 2 != 0 ? FColorA : FColorB, windowText};
}

}  // namespace quorix

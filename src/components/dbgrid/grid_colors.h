#pragma once
// The colours of the maintenance windows' data grid: odd rows, even rows and the current row,
// the fixed column colours that every row keeps, and what each cell is painted with.

#include <cstdint>

namespace quorix {

// A colour as the grid keeps it: a plain RGB colour or one of the desktop's system colours,
// which the window takes from its palette.
struct GridColor {
  enum class System : uint8_t {
    None,  // the plain colour in `rgb`
    Window,
    WindowText,
    InfoBackground,
    Highlight,
    HighlightText,
    ScrollBar,
    InactiveCaption,
  };
  System system = System::None;
  uint32_t rgb = 0;  // 0xRRGGBB

  static constexpr GridColor Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return {System::None, (uint32_t{r} << 16) | (uint32_t{g} << 8) | b};
  }
  static constexpr GridColor Of(System s) { return {s, 0}; }
  // A colour as stored by the suite's forms: 0x00BBGGRR for a plain colour (blue in the high
  // byte), 0x80000000 + the index of a system colour. The one place that order is read.
  static GridColor FromStored(uint32_t stored);
  friend bool operator==(const GridColor&, const GridColor&) = default;
};

inline constexpr GridColor kWhite = GridColor::Rgb(255, 255, 255);

// A column colour that every row keeps: RGB(233,233,233), RGB(128,128,128), the scroll-bar or
// the inactive-caption colour.
bool IsFixedColumnColor(const GridColor& c);

// What a cell is painted with.
struct CellColors {
  GridColor background;
  GridColor text;
  friend bool operator==(const CellColors&, const CellColors&) = default;
};

struct GridColors {
  GridColor FColorA = kWhite;                                            // odd record numbers
  GridColor FColorB = GridColor::Of(GridColor::System::InfoBackground);  // even record numbers
  GridColor FColorF = GridColor::Of(GridColor::System::Highlight);       // the current row

  // "A", "B", "F": that colour becomes `color`. "G": with `pBoDefault` both row colours become
  // the info-background colour (colours off), without it the three colours return to their
  // initial values. Other letters change nothing.
  void EstablecerColores(bool pBoDefault, char pChItem, const GridColor& color);

  // The colours of a cell of a column whose colour is `column`, in a row with record number
  // `recNo` (1-based), on the current row or not.
  CellColors Cell(bool currentRow, int recNo, const GridColor& column) const;
  friend bool operator==(const GridColors&, const GridColors&) = default;
};

}  // namespace quorix

#pragma once
// How the flat push button looks in each state: the list of drawing operations, in order, that
// paint it at a given size. Every colour, rectangle, text position and glyph placement is decided
// here; the widget only carries the operations out.

#include <string>
#include <variant>
#include <vector>

#include "widgets/logic/fill_gradient.h"
#include "widgets/logic/xp_button_logic.h"

namespace quorix {

// Colours of the button's parts.
namespace xp_colours {
inline constexpr Rgb kOuterFrame{214, 211, 211};
inline constexpr Rgb kInnerFrame{0, 60, 116};
inline constexpr Rgb kFaceTop{253, 253, 253};
inline constexpr Rgb kFaceBottom{205, 204, 223};
inline constexpr Rgb kTopLine{206, 231, 255};
inline constexpr Rgb kBottomLine{105, 130, 238};
inline constexpr Rgb kEdgeFrame{188, 212, 246};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kHotFrame{248, 179, 48};
inline constexpr Rgb kDisabledFace{241, 241, 237};
inline constexpr Rgb kDisabledInnerFrame{196, 195, 191};
inline constexpr Rgb kDisabledText{161, 161, 146};
inline constexpr Rgb kGlyphTransparent{255, 0, 255};  // magenta pixels of a glyph are not drawn
}  // namespace xp_colours

// Measures caption text in the button's font.
class XpTextMetrics {
 public:
  virtual ~XpTextMetrics() = default;
  // Advance width in pixels of UTF-8 text.
  virtual int TextWidth(const std::string& text) const = 0;
  // Height in pixels of a line of text (ascent plus descent).
  virtual int TextHeight() const = 0;
};

// Fills a rectangle with one colour.
struct XpFill {
  PixelRect rect;
  Rgb colour;
  friend bool operator==(const XpFill&, const XpFill&) = default;
};

// Inverts the colour of one pixel (the dotted focus mark).
struct XpInvert {
  int x = 0;
  int y = 0;
  friend bool operator==(const XpInvert&, const XpInvert&) = default;
};

// Draws a line of text with its cell's top left corner at (x, y), clipped to `clip`.
struct XpText {
  std::string text;
  int x = 0;
  int y = 0;
  PixelRect clip;
  Rgb colour;
  friend bool operator==(const XpText&, const XpText&) = default;
};

// Copies part of the glyph (stretched when the sizes differ), magenta pixels left out.
struct XpGlyph {
  PixelRect source;
  PixelRect target;
  friend bool operator==(const XpGlyph&, const XpGlyph&) = default;
};

using XpPaintOp = std::variant<XpFill, XpInvert, XpText, XpGlyph>;

// What the button is drawn from besides its state.
struct XpPaintInput {
  int width = 75;
  int height = 25;
  int glyph_width = 0;  // 0 (or height 0) when the button has no glyph
  int glyph_height = 0;
  Rgb font_colour{0, 0, 0};
  Rgb button_face{240, 240,
                  240};  // the desktop's button colour, shown at a disabled button's corners
};

// The drawing operations, in order, for a button in `state`; `metrics` measures the caption.
std::vector<XpPaintOp> PaintXpButton(const XpButtonLogic& state, const XpPaintInput& input,
                                     const XpTextMetrics& metrics);

// The filled rectangles that draw a rounded rectangle of corner size `corner` (the corner
// ellipse's diameter) onto `rect`: its outline in `outline` and, when `fill` is given, its inside.
std::vector<XpFill> RoundRectFills(const PixelRect& rect, int corner, Rgb outline, const Rgb* fill);

}  // namespace quorix

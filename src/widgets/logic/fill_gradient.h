#pragma once
// The banded gradient fill shared by the flat button face and the panel grid's cells: which solid
// slices, in which colours, cover a rectangle. Painting the slices is the UI's job
// (fill_gradient_painter.h).

#include <cstdint>
#include <vector>

namespace quorix {

// A colour as its red, green and blue channels.
struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A rectangle of pixels: left and top inclusive, right and bottom exclusive.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where the start colour of a gradient lies and where it runs to.
enum class GradientDirection : int {
  kTopToBottom = 0,
  kBottomToTop = 1,
  kLeftToRight = 2,
  kRightToLeft = 3,
};

// One solid part of a gradient fill.
struct GradientSlice {
  PixelRect rect;
  Rgb colour;
  friend bool operator==(const GradientSlice&, const GradientSlice&) = default;
};

// a * b / c rounded to the nearest integer, halves away from zero, computed without overflow.
// Returns -1 when c is 0 (the classic multiply-divide convention).
int MulDiv(int a, int b, int c);

// The slices that fill `rect` with `bands` colour bands from `start` to `end` in `direction`,
// in painting order. An empty rectangle gives no slice; fewer than two bands give one slice of
// the start colour. The bands are as many as asked but at most one per pixel of the extent
// (and at least two); pixels the equal bands leave over form one more slice at the bottom or
// right edge, in the colour that lies there.
std::vector<GradientSlice> GradientSlices(const PixelRect& rect, Rgb start, Rgb end,
                                          GradientDirection direction, int bands);

}  // namespace quorix

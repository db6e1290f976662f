/*
 * Splits a rectangle into solid strips whose colours step from one end of a gradient to the other.
 * Strips are laid out from the top or left edge in every direction; a reversed direction swaps the
 * colours instead of the order. Colour steps are worked out in integers with rounding, and pixels
 * that do not divide evenly become a last strip.
 */
#include "widgets/logic/fill_gradient.h"

#include <algorithm>
#include <cstdint>

namespace quorix {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  std::int64_t product = static_cast<std::int64_t>(a) * b;
  std::int64_t divisor = c;
  // Moving the sign to the product leaves a positive divisor, so the rounding below has to look at
  // one sign only.
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  const std::int64_t half = divisor / 2;
  // Division truncates toward zero, so half the divisor is added away from zero first: -5 * 1 / 2
  // gives (-5 - 1) / 2 = -3.
  const std::int64_t result =
      product >= 0 ? (product + half) / divisor : (product - half) / divisor;
  return static_cast<int>(result);
}

namespace {

std::uint8_t Channel(int base, int step, int delta, int steps) {
  return static_cast<std::uint8_t>(std::clamp(base + MulDiv(step, delta, steps), 0, 255));
}

// The slice from `offset` to `offset + size` along the direction's axis.
PixelRect Slice(const PixelRect& rect, bool vertical, int offset, int size) {
  if (vertical) return {rect.left, rect.top + offset, rect.right, rect.top + offset + size};
  return {rect.left + offset, rect.top, rect.left + offset + size, rect.bottom};
}

}  // namespace

std::vector<GradientSlice> GradientSlices(const PixelRect& rect, Rgb start, Rgb end,
                                          GradientDirection direction, int bands) {
  std::vector<GradientSlice> slices;
  if (rect.IsEmpty()) return slices;
  if (bands < 2) {
    slices.push_back({rect, start});
    return slices;
  }
  const bool forward =
      direction == GradientDirection::kTopToBottom || direction == GradientDirection::kLeftToRight;
  const bool vertical =
      direction == GradientDirection::kTopToBottom || direction == GradientDirection::kBottomToTop;
  const Rgb base = forward ? start : end;
  const Rgb other = forward ? end : start;
  const int dr = other.r - base.r;
  const int dg = other.g - base.g;
  const int db = other.b - base.b;

  const int extent = vertical ? rect.Height() : rect.Width();
  // For 10 pixels and 4 bands, count is 4 and size 2, which leaves 2 pixels at offset 8. For 1
  // pixel, count is still 2 and size is 0, so only the leftover strip is made.
  const int count = std::max(2, std::min(bands, extent));
  const int size = extent / count;
  if (size > 0) {
    slices.reserve(count + 1);
    for (int i = 0; i < count; ++i) {
      // Dividing by count - 1 gives the last band exactly the other colour; count is at least 2,
      // so the divisor is never 0.
      const Rgb colour{Channel(base.r, i, dr, count - 1), Channel(base.g, i, dg, count - 1),
                       Channel(base.b, i, db, count - 1)};
      slices.push_back({Slice(rect, vertical, i * size, size), colour});
    }
  }
  const int rest = extent % count;
  if (rest > 0)
    slices.push_back({Slice(rect, vertical, extent - rest, rest), forward ? end : start});
  return slices;
}

}  // namespace quorix

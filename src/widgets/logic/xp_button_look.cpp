/*
 * Turns a button's state and size into an ordered list of paint operations, without drawing
 * anything itself. The caption is split and measured first, because both the glyph layout and the
 * centred layout depend on its width. A disabled button then takes a short path of its own and
 * returns early. An enabled one is built from the outer frame inwards: frames, face gradient, edge
 * lines, hot frame, glyph and caption, focus mark. Later operations cover earlier ones, so their
 * order is part of the look.
 */
#include "widgets/logic/xp_button_look.h"

#include <algorithm>

namespace quorix {

namespace {

using namespace xp_colours;

// Appends `fill`, growing the last fill of the same columns and colour that ends right above it.
void AddMerged(std::vector<XpFill>& fills, const XpFill& fill) {
  // One row adds up to three fills (left edge, right edge, inside), so the piece to grow is often
  // not the last one and the search goes back through the list. Growing an earlier fill changes
  // its place in the paint order, which is harmless only because the fills of one shape do not
  // overlap.
  for (auto it = fills.rbegin(); it != fills.rend(); ++it) {
    if (it->rect.bottom == fill.rect.top && it->colour == fill.colour &&
        it->rect.left == fill.rect.left && it->rect.right == fill.rect.right) {
      it->rect.bottom = fill.rect.bottom;
      return;
    }
  }
  fills.push_back(fill);
}

// A one-pixel line from (x1, y1) towards (x2, y2), the end point itself not drawn; only
// horizontal and vertical lines occur.
XpFill Line(int x1, int y1, int x2, int y2, Rgb colour) {
  // When the line runs backwards, both bounds move by one so that the start is drawn and the end
  // is not: from y 21 to y 2 it covers rows 3 to 21.
  if (y1 == y2) {
    const int left = x2 >= x1 ? x1 : x2 + 1;
    const int right = x2 >= x1 ? x2 : x1 + 1;
    return {{left, y1, right, y1 + 1}, colour};
  }
  const int top = y2 >= y1 ? y1 : y2 + 1;
  const int bottom = y2 >= y1 ? y2 : y1 + 1;
  return {{x1, top, x1 + 1, bottom}, colour};
}

void Append(std::vector<XpPaintOp>& ops, const std::vector<XpFill>& fills) {
  for (const XpFill& fill : fills) ops.emplace_back(fill);
}

void AppendLine(std::vector<XpPaintOp>& ops, const XpFill& line) {
  // A small button can leave a line without length: at width 6 the top line would run from x 3 to
  // x 3.
  if (!line.rect.IsEmpty()) ops.emplace_back(line);
}

// The dotted focus mark: every other pixel of the rectangle's edge is inverted.
void AppendFocusMark(std::vector<XpPaintOp>& ops, const PixelRect& r) {
  if (r.IsEmpty()) return;
  const auto dot = [&](int x, int y) {
    // The parity of x + y keeps the dots alternating around the corners.
    if ((x + y) % 2 == 0) ops.emplace_back(XpInvert{x, y});
  };
  for (int x = r.left; x < r.right; ++x) dot(x, r.top);
  // The sides skip the corner rows, and the checks here and below skip a second side that is the
  // first one again. A pixel inverted twice would get its old colour back and the dot would
  // vanish.
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  if (r.bottom - 1 > r.top)
    for (int x = r.left; x < r.right; ++x) dot(x, r.bottom - 1);
}

// Width of the part of a glyph that holds one picture.
int GlyphImageWidth(int glyph_width, int num_glyph) {
  // Counts 0 and 1 both mean that the whole glyph is one picture; 2 means two side by side. Any
  // other count gives width 0, so no picture is drawn although the layout with a glyph still
  // applies.
  if (num_glyph == 0 || num_glyph == 1) return glyph_width;
  if (num_glyph == 2) return glyph_width / 2;
  return 0;
}

struct CaptionPlace {
  int x = 0;
  int y = 0;
  PixelRect clip;
};

void AppendCaption(std::vector<XpPaintOp>& ops, const XpCaptionParts& parts,
                   const CaptionPlace& place, int text_height, Rgb colour,
                   const XpTextMetrics& metrics) {
  if (!parts.shown.empty())
    ops.emplace_back(XpText{parts.shown, place.x, place.y, place.clip, colour});
  if (!parts.has_underline()) return;
  // Both ends are measured as prefixes of the shown text, so the underline lies where the
  // character falls within the whole string. It is drawn in the row just below the text cell.
  const int from = place.x + metrics.TextWidth(parts.shown.substr(0, parts.accel_begin));
  const int to = place.x + metrics.TextWidth(parts.shown.substr(0, parts.accel_end));
  const int y = place.y + text_height;
  if (to > from) ops.emplace_back(XpFill{{from, y, to, y + 1}, colour});
}

}  // namespace

std::vector<XpFill> RoundRectFills(const PixelRect& rect, int corner, Rgb outline,
                                   const Rgb* fill) {
  std::vector<XpFill> fills;
  if (rect.IsEmpty()) return fills;
  // Each row is drawn in by `cut` minus its distance from the nearer horizontal edge. Corner 5
  // gives cut 2: the first row is inset by 2, the next by 1, the rest by 0. Corner 3 leaves out
  // just the four corner pixels, and corner 0 gives a plain rectangle.
  const int cut = std::max(0, corner / 2);
  for (int y = rect.top; y < rect.bottom; ++y) {
    const int edge_distance = std::min(y - rect.top, rect.bottom - 1 - y);
    const int inset = std::max(0, cut - edge_distance);
    const int left = rect.left + inset;
    const int right = rect.right - 1 - inset;  // inclusive
    if (left > right) continue;
    // The top and bottom rows are outline across their whole span; the rows between have only
    // their two end pixels in it.
    if (edge_distance == 0) {
      AddMerged(fills, {{left, y, right + 1, y + 1}, outline});
      continue;
    }
    AddMerged(fills, {{left, y, left + 1, y + 1}, outline});
    if (right > left) AddMerged(fills, {{right, y, right + 1, y + 1}, outline});
    // `right` is inclusive, so there is an inside only when at least one pixel lies between the
    // two ends.
    if (fill && right - left > 1) AddMerged(fills, {{left + 1, y, right, y + 1}, *fill});
  }
  return fills;
}

std::vector<XpPaintOp> PaintXpButton(const XpButtonLogic& state, const XpPaintInput& in,
                                     const XpTextMetrics& metrics) {
  const int w = in.width;
  const int h = in.height;
  std::vector<XpPaintOp> ops;
  const XpCaptionParts parts = SplitXpCaption(state.Caption());
  const int text_width = metrics.TextWidth(parts.shown);
  const int text_height = metrics.TextHeight();
  const bool has_glyph = in.glyph_width > 0 && in.glyph_height > 0;
  const int g = has_glyph ? GlyphImageWidth(in.glyph_width, state.NumGlyph()) : 0;
  const PixelRect face{4, 4, w - 4, h - 4};
  // Left edge of the glyph in the layout with a glyph; the caption follows it after 4 pixels.
  const int glyph_x = (w - (text_width + g + 4)) / 2;
  // With a glyph the caption is clipped to its own measured rectangle, without one to the face.
  // For width 75, text 30 and picture 16 the glyph starts at (75 - 50) / 2 = 12 and the text at
  // 32.
  const PixelRect own_text{glyph_x + g + 4, (h - text_height) / 2, glyph_x + g + 4 + text_width,
                           (h - text_height) / 2 + text_height};

  if (!state.Enabled()) {
    Append(ops, RoundRectFills({0, 0, w, h}, 3, kOuterFrame, &kDisabledFace));
    // These are the four pixels that the corner size 3 above leaves unpainted.
    for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
      ops.emplace_back(XpFill{{x, y, x + 1, y + 1}, in.button_face});
    Append(ops, RoundRectFills({1, 1, w - 1, h - 1}, 5, kDisabledInnerFrame, nullptr));
    if (has_glyph) {
      const int num = state.NumGlyph();
      // With two pictures the disabled look uses the second, from g to 2g. The target is a fixed
      // 16 by 16 square, independent of `glyph_x`, so a picture of another size is stretched.
      const PixelRect source{num == 2 ? g : 0, 0, g * num, 16};
      if (!source.IsEmpty()) ops.emplace_back(XpGlyph{source, {5, 4, 21, 20}});
      AppendCaption(ops, parts, {own_text.left, own_text.top, own_text}, text_height, kDisabledText,
                    metrics);
    } else {
      AppendCaption(ops, parts, {(w - text_width) / 2, (h - text_height) / 2, face}, text_height,
                    kDisabledText, metrics);
    }
    return ops;
  }

  Append(ops, RoundRectFills({0, 0, w, h}, 3, kOuterFrame, &kOuterFrame));
  Append(ops, RoundRectFills({1, 1, w - 1, h - 1}, 5, kInnerFrame, nullptr));
  // The gradient turns over only while the button is both down and hot. A height of 25 gives 12
  // bands when pressed and 8 at rest.
  const bool pressed = state.Downed() && state.Active();
  for (const GradientSlice& slice :
       GradientSlices(face, kFaceTop, kFaceBottom,
                      pressed ? GradientDirection::kBottomToTop : GradientDirection::kTopToBottom,
                      pressed ? h / 2 : h / 3))
    ops.emplace_back(XpFill{slice.rect, slice.colour});
  AppendLine(ops, Line(3, 2, w - 3, 2, kTopLine));
  AppendLine(ops, Line(3, h - 3, w - 3, h - 3, kBottomLine));
  Append(ops, RoundRectFills({2, 3, w - 2, h - 3}, 0, kEdgeFrame, nullptr));
  AppendLine(ops, Line(3, 4, 3, h - 4, kWhite));
  AppendLine(ops, Line(w - 4, 4, w - 4, h - 4, kWhite));
  AppendLine(ops, Line(3, h - 1, w - 3, h - 1, kWhite));
  AppendLine(ops, Line(w - 1, h - 4, w - 1, 2, kWhite));
  // Has to follow the white lines: it covers the ones at x = 3 and x = w - 4.
  if (state.Active()) Append(ops, RoundRectFills({3, 3, w - 3, h - 3}, 2, kHotFrame, nullptr));

  if (has_glyph) {
    const int y0 = (h - in.glyph_height) / 2;
    if (g > 0)
      ops.emplace_back(
          XpGlyph{{0, 0, g, in.glyph_height}, {glyph_x, y0, glyph_x + g, y0 + in.glyph_height}});
    AppendCaption(ops, parts, {own_text.left, own_text.top, own_text}, text_height, in.font_colour,
                  metrics);
  } else {
    // The caption moves by one pixel whenever the button is down, hot or not. In the layout with a
    // glyph nothing moves.
    const int d = state.Downed() ? 1 : 0;
    AppendCaption(ops, parts, {(w - text_width) / 2 + d, (h - text_height) / 2 + d, face},
                  text_height, in.font_colour, metrics);
  }
  // Comes last because it inverts whatever has been painted beneath it.
  if (state.Focused()) AppendFocusMark(ops, face);
  return ops;
}

}  // namespace quorix

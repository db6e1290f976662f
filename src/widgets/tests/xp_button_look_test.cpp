/*
 * Checks how the button is painted by reading the list of paint operations that PaintXpButton
 * returns, with no drawing surface. A button state is built through XpButtonLogic's input methods,
 * sizes go in through XpPaintInput, and FixedMetrics supplies text sizes that can be worked out by
 * hand. OpsOf then picks one kind of operation out of the list, in paint order, for comparison.
 * The table covers the placement of caption, underline and picture; the tests after it cover
 * colours, the face gradient and the focus mark.
 */
#include "widgets/logic/xp_button_look.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorix {
namespace {

using namespace xp_colours;

// Six pixels per character, lines 13 pixels high.
class FixedMetrics : public XpTextMetrics {
 public:
  int TextWidth(const std::string& text) const override {
    int chars = 0;
    // Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: a
    // two-byte letter is 6 pixels wide, not 12.
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    return 6 * chars;
  }
  int TextHeight() const override { return 13; }
};

// T can't be deduced from the argument, so callers name it. The matches are copied, which lets a
// loop run over the result after the list passed in is gone.
template <typename T>
std::vector<T> OpsOf(const std::vector<XpPaintOp>& ops) {
  std::vector<T> out;
  for (const XpPaintOp& op : ops)
    if (const T* t = std::get_if<T>(&op)) out.push_back(*t);
  return out;
}

// Draws the fills onto a character picture: '#' outline, 'o' inside, '.' untouched.
std::vector<std::string> Picture(const std::vector<XpFill>& fills, int w, int h, Rgb outline) {
  std::vector<std::string> rows(h, std::string(w, '.'));
  // A later fill overwrites an earlier one. Right and bottom are exclusive, and a fill must lie
  // within w by h because nothing clips it here.
  for (const XpFill& f : fills)
    for (int y = f.rect.top; y < f.rect.bottom; ++y)
      for (int x = f.rect.left; x < f.rect.right; ++x) rows[y][x] = f.colour == outline ? '#' : 'o';
  return rows;
}

TEST(XpButtonLook, RoundedRectanglesCutTheirCorners) {
  const Rgb line{1, 1, 1};
  const Rgb inside{2, 2, 2};
  // Size 3 takes one pixel off each corner; size 5 below takes two from the outer row and one from
  // the next. A null inside pointer leaves the middle untouched.
  EXPECT_EQ(Picture(RoundRectFills({0, 0, 6, 4}, 3, line, &inside), 6, 4, line),
            (std::vector<std::string>{".####.", "#oooo#", "#oooo#", ".####."}));
  EXPECT_EQ(Picture(RoundRectFills({0, 0, 7, 5}, 5, line, nullptr), 7, 5, line),
            (std::vector<std::string>{"..###..", ".#...#.", "#.....#", ".#...#.", "..###.."}));
  EXPECT_EQ(Picture(RoundRectFills({1, 1, 5, 4}, 0, line, nullptr), 6, 5, line),
            (std::vector<std::string>{"......", ".####.", ".#..#.", ".####.", "......"}));
  // Left equals right, so the rectangle has no area despite its height of 6.
  EXPECT_TRUE(RoundRectFills({3, 3, 3, 9}, 3, line, &inside).empty());
}

struct Layout {
  const char* name;
  std::string caption;
  int width;
  // glyph_width covers the whole strip: 32 with two pictures makes 16 each. A single picture of 20
  // enters the placement at full width, which puts the caption at (95 - (48 + 20 + 4)) / 2 + 20 +
  // 4 = 35.
  int glyph_width, glyph_height, num_glyph;
  bool enabled, downed, hot;
  // Text, x and y, clip and colour. Rows without a picture size clip to the face; the others clip
  // to the caption's own box, 48 x 13 for "Comparar".
  XpText text;
  PixelRect underline;  // empty: none
  // Source part of the strip, then destination. A disabled picture goes to a fixed left edge of 5
  // instead of moving with the caption.
  std::vector<XpGlyph> glyphs;
};

class XpButtonLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(XpButtonLayouts, PlaceCaptionUnderlineAndGlyph) {
  const Layout& c = GetParam();
  XpButtonLogic state;
  state.SetCaption(c.caption);
  state.SetNumGlyph(c.num_glyph);
  // Hover and press come before SetEnabled because a disabled button ignores input.
  if (c.hot) state.MouseEnter();
  if (c.downed) state.KeyDown(kXpKeySpace);
  state.SetEnabled(c.enabled);
  XpPaintInput input;
  // The height stays at its default, 25 by the expected rows: a 13-pixel line then starts at (25 -
  // 13) / 2 = 6.
  input.width = c.width;
  input.glyph_width = c.glyph_width;
  input.glyph_height = c.glyph_height;
  const auto ops = PaintXpButton(state, input, FixedMetrics());

  const auto texts = OpsOf<XpText>(ops);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], c.text);
  EXPECT_EQ(OpsOf<XpGlyph>(ops), c.glyphs);
  const Rgb ink = c.enabled ? Rgb{0, 0, 0} : kDisabledText;
  // The underline is the last fill drawn in the caption's colour after the caption.
  std::vector<XpFill> after_text;
  // Position in the list tells the underline from the frame and face fills, which come before the
  // text.
  bool seen_text = false;
  for (const XpPaintOp& op : ops) {
    if (std::holds_alternative<XpText>(op))
      seen_text = true;
    else if (const auto* f = std::get_if<XpFill>(&op); f && seen_text)
      after_text.push_back(*f);
  }
  if (c.underline.IsEmpty()) {
    EXPECT_TRUE(after_text.empty());
  } else {
    ASSERT_EQ(after_text.size(), 1u);
    EXPECT_EQ(after_text[0], (XpFill{c.underline, ink}));
  }
}

// The face of a 75 x 25 button: 4 pixels less on each side, right and bottom exclusive.
const PixelRect kFace{4, 4, 71, 21};
const Rgb kBlack{0, 0, 0};

// An underline starts one line height below the caption's top, 6 + 13 = 19, is one pixel high and
// spans one character: 10 to 16 under the "R", 39 to 45 under the "o" of "Comparar" at 33. The
// overlong caption is 120 wide, and (75 - 120) / 2 gives -22. With an unknown picture count the
// picture's width counts as 0 but the gap of 4 stays: (95 - 52) / 2 + 4 = 25. A disabled button
// with count 0 instead keeps the picture's room.
INSTANTIATE_TEST_SUITE_P(
    XpButtonLook, XpButtonLayouts,
    ::testing::Values(
        // "Refrescar": 54 pixels wide, centred at (10, 6) in the 75 x 25 button.
        Layout{"CentredCaption",
               "&Refrescar",
               75,
               0,
               0,
               0,
               true,
               false,
               false,
               {"Refrescar", 10, 6, kFace, kBlack},
               {10, 19, 16, 20},
               {}},
        Layout{"DownShiftsCaptionOnePixel",
               "&Refrescar",
               75,
               0,
               0,
               0,
               true,
               true,
               false,
               {"Refrescar", 11, 7, kFace, kBlack},
               {11, 20, 17, 21},
               {}},
        Layout{"PressedAndHotShiftsToo",
               "&Refrescar",
               75,
               0,
               0,
               0,
               true,
               true,
               true,
               {"Refrescar", 11, 7, kFace, kBlack},
               {11, 20, 17, 21},
               {}},
        Layout{"DisabledCaptionIsGreyAndCentred",
               "&Refrescar",
               75,
               0,
               0,
               0,
               false,
               false,
               false,
               {"Refrescar", 10, 6, kFace, kDisabledText},
               {10, 19, 16, 20},
               {}},
        Layout{"TrailingAmpersandHasNoUnderline",
               "Foo&",
               75,
               0,
               0,
               0,
               true,
               false,
               false,
               {"Foo", 28, 6, kFace, kBlack},
               {},
               {}},
        // Wider than the button: the offset is halved towards zero, the clip keeps the face.
        Layout{"TooLongCaption",
               "12345678901234567890",
               75,
               0,
               0,
               0,
               true,
               false,
               false,
               {"12345678901234567890", -22, 6, kFace, kBlack},
               {},
               {}},
        // "Comparar" 48 wide with a 16-pixel picture: x0 = (95 - 68) / 2 = 13.
        Layout{"GlyphBeforeCaption",
               "C&omparar",
               95,
               32,
               16,
               2,
               true,
               false,
               false,
               {"Comparar", 33, 6, {33, 6, 81, 19}, kBlack},
               {39, 19, 45, 20},
               {{{0, 0, 16, 16}, {13, 4, 29, 20}}}},
        Layout{"GlyphLayoutDoesNotMoveWhenDown",
               "C&omparar",
               95,
               32,
               16,
               2,
               true,
               true,
               true,
               {"Comparar", 33, 6, {33, 6, 81, 19}, kBlack},
               {39, 19, 45, 20},
               {{{0, 0, 16, 16}, {13, 4, 29, 20}}}},
        Layout{"SingleGlyphUsesItsWholeWidth",
               "C&omparar",
               95,
               16,
               16,
               1,
               true,
               false,
               false,
               {"Comparar", 33, 6, {33, 6, 81, 19}, kBlack},
               {39, 19, 45, 20},
               {{{0, 0, 16, 16}, {13, 4, 29, 20}}}},
        Layout{"UnknownGlyphCountShowsNoPicture",
               "C&omparar",
               95,
               32,
               16,
               3,
               true,
               false,
               false,
               {"Comparar", 25, 6, {25, 6, 73, 19}, kBlack},
               {31, 19, 37, 20},
               {}},
        Layout{"DisabledShowsTheSecondPicture",
               "C&omparar",
               95,
               32,
               16,
               2,
               false,
               false,
               false,
               {"Comparar", 33, 6, {33, 6, 81, 19}, kDisabledText},
               {39, 19, 45, 20},
               {{{16, 0, 32, 16}, {5, 4, 21, 20}}}},
        Layout{"DisabledSingleGlyphIsStretchedIntoPlace",
               "C&omparar",
               95,
               20,
               16,
               1,
               false,
               false,
               false,
               {"Comparar", 35, 6, {35, 6, 83, 19}, kDisabledText},
               {41, 19, 47, 20},
               {{{0, 0, 20, 16}, {5, 4, 21, 20}}}},
        Layout{"DisabledGlyphCountZeroShowsCaptionOnly",
               "C&omparar",
               95,
               16,
               16,
               0,
               false,
               false,
               false,
               {"Comparar", 33, 6, {33, 6, 81, 19}, kDisabledText},
               {39, 19, 45, 20},
               {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Looks {
  bool enabled, hot, downed, focused;
};

// LeftButtonDown asks for the focus in its reaction, which is dropped here, so downed and focused
// can be set independently. Disabling comes last, after the input it would block.
std::vector<XpPaintOp> Paint(const Looks& l) {
  XpButtonLogic state;
  if (l.hot) state.MouseEnter();
  if (l.downed) state.LeftButtonDown();
  if (l.focused) state.FocusReceived();
  state.SetEnabled(l.enabled);
  return PaintXpButton(state, XpPaintInput{}, FixedMetrics());
}

// Looks at fills alone; a caption in that colour doesn't count.
bool HasColour(const std::vector<XpPaintOp>& ops, Rgb colour) {
  for (const XpFill& f : OpsOf<XpFill>(ops))
    if (f.colour == colour) return true;
  return false;
}

TEST(XpButtonLook, HoverFrameOnlyWhenHotAndEnabled) {
  EXPECT_FALSE(HasColour(Paint({true, false, false, false}), kHotFrame));
  EXPECT_TRUE(HasColour(Paint({true, true, false, false}), kHotFrame));
  EXPECT_FALSE(HasColour(Paint({false, true, false, false}), kHotFrame));
}

TEST(XpButtonLook, FaceTurnsOverOnlyWhenDownAndHot) {
  // The first gradient band sits at the face's top left corner.
  const auto top_band = [](const std::vector<XpPaintOp>& ops) {
    for (const XpFill& f : OpsOf<XpFill>(ops))
      if (f.rect.left == 4 && f.rect.top == 4) return f;
    return XpFill{};
  };
  EXPECT_EQ(top_band(Paint({true, false, false, false})).colour, kFaceTop);
  // Held down without the pointer over it, the gradient stays upright.
  EXPECT_EQ(top_band(Paint({true, false, true, false})).colour, kFaceTop);
  const XpFill pressed = top_band(Paint({true, true, true, false}));
  EXPECT_EQ(pressed.colour, kFaceBottom);
  EXPECT_EQ(pressed.rect, (PixelRect{4, 4, 71, 5}));  // 12 bands of one row
}

TEST(XpButtonLook, FocusMarkIsDottedOnTheFaceEdgeOfAnEnabledButton) {
  const auto dots = OpsOf<XpInvert>(Paint({true, false, false, true}));
  ASSERT_FALSE(dots.empty());
  for (const XpInvert& d : dots) {
    EXPECT_EQ((d.x + d.y) % 2, 0);
    EXPECT_TRUE(d.x == 4 || d.x == 70 || d.y == 4 || d.y == 20) << d.x << "," << d.y;
  }
  // On rows 4 and 20 the even x from 4 to 70 make 34 dots. On columns 4 and 70 the even y from 6
  // to 18 make 7, as the corners already belong to the rows.
  EXPECT_EQ(dots.size(), 34u + 34u + 7u + 7u);  // top, bottom, left and right edges
  EXPECT_TRUE(OpsOf<XpInvert>(Paint({true, false, false, false})).empty());
  EXPECT_TRUE(OpsOf<XpInvert>(Paint({false, false, false, true})).empty());
}

TEST(XpButtonLook, DisabledCornersShowTheDesktopButtonColour) {
  XpButtonLogic state;
  state.SetEnabled(false);
  XpPaintInput input;
  // A colour picked for this test, so that the fills found below can be told from the rest of the
  // look.
  input.button_face = {10, 20, 30};
  int corners = 0;
  for (const XpFill& f : OpsOf<XpFill>(PaintXpButton(state, input, FixedMetrics())))
    if (f.colour == input.button_face) {
      EXPECT_EQ(f.rect.Width() * f.rect.Height(), 1);
      ++corners;
    }
  EXPECT_EQ(corners, 4);
  EXPECT_FALSE(HasColour(PaintXpButton(state, input, FixedMetrics()), kFaceTop));
}

}  // namespace
}  // namespace quorix

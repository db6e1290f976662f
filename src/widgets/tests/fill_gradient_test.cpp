#include "widgets/logic/fill_gradient.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorix {
namespace {

TEST(MulDiv, RoundsHalvesAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  };
  const std::vector<Case> cases = {
      {1, -48, 7, -7},
      {1, -30, 7, -4},
      {3, 5, 2, 8},
      {-3, 5, 2, -8},
      {1, 1, 2, 1},
      {1, -1, 2, -1},
      {2, 5, -3, -3},
      {0, 99, 7, 0},
      {6, -49, 7, -42},
      {1, 2, 0, -1},
      {100000, 100000, 100000, 100000},  // the product does not overflow
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

constexpr Rgb kFaceTop{253, 253, 253};
constexpr Rgb kFaceBottom{205, 204, 223};
constexpr Rgb kHeaderTop{217, 212, 170};
constexpr Rgb kHeaderBottom{255, 254, 211};

struct GradientCase {
  const char* name;
  PixelRect rect;
  Rgb start, end;
  GradientDirection direction;
  int bands;
  std::size_t slices;
  GradientSlice first, last;
};

class GradientEnds : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientEnds, BandsRunFromTheStartColourToTheEndColour) {
  const GradientCase& c = GetParam();
  const auto slices = GradientSlices(c.rect, c.start, c.end, c.direction, c.bands);
  ASSERT_EQ(slices.size(), c.slices);
  EXPECT_EQ(slices.front(), c.first);
  EXPECT_EQ(slices.back(), c.last);
}

INSTANTIATE_TEST_SUITE_P(
    FillGradient, GradientEnds,
    ::testing::Values(
        // The button face at rest: 17 rows, 8 bands of 2, one row left over in the end colour.
        GradientCase{"FaceAtRest",
                     {4, 4, 71, 21},
                     kFaceTop,
                     kFaceBottom,
                     GradientDirection::kTopToBottom,
                     8,
                     9,
                     {{4, 4, 71, 6}, kFaceTop},
                     {{4, 20, 71, 21}, kFaceBottom}},
        // The pressed face: 12 bands of 1 row from the end colour up to the start colour, the
        // 5 rows left over at the bottom in the start colour.
        GradientCase{"FacePressed",
                     {4, 4, 71, 21},
                     kFaceTop,
                     kFaceBottom,
                     GradientDirection::kBottomToTop,
                     12,
                     13,
                     {{4, 4, 71, 5}, kFaceBottom},
                     {{4, 16, 71, 21}, kFaceTop}},
        // A grid header cell 21 rows high with 255 bands: one band per row, nothing left over.
        GradientCase{"GridCellMoreBandsThanRows",
                     {0, 0, 60, 21},
                     kHeaderTop,
                     kHeaderBottom,
                     GradientDirection::kTopToBottom,
                     255,
                     21,
                     {{0, 0, 60, 1}, kHeaderTop},
                     {{0, 20, 60, 21}, kHeaderBottom}},
        GradientCase{"LeftToRight",
                     {10, 0, 17, 3},
                     {0, 0, 0},
                     {90, 60, 30},
                     GradientDirection::kLeftToRight,
                     3,
                     4,
                     {{10, 0, 12, 3}, {0, 0, 0}},
                     {{16, 0, 17, 3}, {90, 60, 30}}},
        GradientCase{"RightToLeft",
                     {10, 0, 17, 3},
                     {0, 0, 0},
                     {90, 60, 30},
                     GradientDirection::kRightToLeft,
                     3,
                     4,
                     {{10, 0, 12, 3}, {90, 60, 30}},
                     {{16, 0, 17, 3}, {0, 0, 0}}},
        // One pixel of extent: two bands of no size, the pixel goes to the edge colour.
        GradientCase{"OnePixelHigh",
                     {0, 0, 5, 1},
                     kFaceTop,
                     kFaceBottom,
                     GradientDirection::kTopToBottom,
                     8,
                     1,
                     {{0, 0, 5, 1}, kFaceBottom},
                     {{0, 0, 5, 1}, kFaceBottom}},
        GradientCase{"OnePixelHighUpwards",
                     {0, 0, 5, 1},
                     kFaceTop,
                     kFaceBottom,
                     GradientDirection::kBottomToTop,
                     8,
                     1,
                     {{0, 0, 5, 1}, kFaceTop},
                     {{0, 0, 5, 1}, kFaceTop}},
        // Fewer than two bands: one solid fill in the start colour, whatever the direction.
        GradientCase{"OneBandIsSolid",
                     {0, 0, 5, 9},
                     kFaceTop,
                     kFaceBottom,
                     GradientDirection::kBottomToTop,
                     1,
                     1,
                     {{0, 0, 5, 9}, kFaceTop},
                     {{0, 0, 5, 9}, kFaceTop}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FillGradient, InnerBandsUseRoundedSteps) {
  const auto slices =
      GradientSlices({4, 4, 71, 21}, kFaceTop, kFaceBottom, GradientDirection::kTopToBottom, 8);
  // Steps of -48/7, -49/7 and -30/7 per band, rounded.
  EXPECT_EQ(slices[1].colour, (Rgb{246, 246, 249}));
  EXPECT_EQ(slices[3].colour, (Rgb{232, 232, 240}));
  EXPECT_EQ(slices[7].colour, kFaceBottom);
  for (std::size_t i = 0; i + 1 < slices.size(); ++i)
    EXPECT_EQ(slices[i].rect.bottom, slices[i + 1].rect.top) << "slices tile the rectangle";
}

TEST(FillGradient, EmptyRectangleDrawsNothing) {
  EXPECT_TRUE(
      GradientSlices({5, 5, 5, 20}, kFaceTop, kFaceBottom, GradientDirection::kTopToBottom, 8)
          .empty());
  EXPECT_TRUE(
      GradientSlices({5, 5, 20, 4}, kFaceTop, kFaceBottom, GradientDirection::kLeftToRight, 1)
          .empty());
}

}  // namespace
}  // namespace quorix

// The size constraints the host sets on a docked form.
#include "framework/logic/form_constraints.h"

#include <gtest/gtest.h>

namespace quorix {
namespace {

// Feeds host sizes to FormConstraints and checks the limits it derives, each case giving height
// before width both for the input and for the expected result.
struct SizeCase {
  int alto, ancho;
  int maxHeight, maxWidth;
};

class FormConstraintsCase : public testing::TestWithParam<SizeCase> {};

TEST_P(FormConstraintsCase, CambiarTamanoTakesTheTitleStripAndTheBordersOff) {
  FormConstraints c;
  c.CambiarTamano(GetParam().alto, GetParam().ancho);
  EXPECT_EQ(c.maxHeight, GetParam().maxHeight);
  EXPECT_EQ(c.maxWidth, GetParam().maxWidth);
}

// 18 comes off the height and 2 off the width, so 600 gives 582 and 800 gives 798. A result below
// zero becomes 0, as for -5.
INSTANTIATE_TEST_SUITE_P(Sizes, FormConstraintsCase,
                         testing::Values(SizeCase{600, 800, 582, 798}, SizeCase{19, 3, 1, 1},
                                         // nothing left: no limit
                                         SizeCase{18, 2, 0, 0}, SizeCase{-5, 0, 0, 0}));

// 400 - 18 = 382, while 798 remains from the first call.
TEST(FormConstraints, CambiarAlturaChangesTheHeightAlone) {
  FormConstraints c;
  c.CambiarTamano(600, 800);
  c.CambiarAltura(400);
  EXPECT_EQ(c.maxHeight, 382);
  EXPECT_EQ(c.maxWidth, 798);
}

}  // namespace
}  // namespace quorix

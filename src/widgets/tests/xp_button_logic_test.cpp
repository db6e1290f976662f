/*
 * Drives the push button's state logic without a window: caption splitting first, then events and
 * the reactions they give back. Each table row sends its events through Send to the matching
 * methods, and the returned reaction says whether to repaint, take the focus or fire a click. The
 * test loop adds up the clicks and plays the widget's part by reporting the focus back, so a row
 * checks both the total and the state left at the end. Separate tests cover the repaint flags and
 * the hot key.
 */
#include "widgets/logic/xp_button_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorix {
namespace {

TEST(XpButtonCaption, FirstAmpersandMarksTheAccelerator) {
  struct Case {
    std::string caption, shown;
    // Upper-cased accelerator, or 0 when the caption has none.
    char16_t hot_key;
    // Byte offsets into the shown text, end exclusive; both are 0 without an accelerator.
    std::size_t accel_begin, accel_end;
  };
  // In "a&&b" the first ampersand goes and the second becomes the accelerator at offset 1. In the
  // last row "Gr", "á" and "fica " take 2 + 2 + 5 bytes, so "ñ" spans 9 to 11. That literal is
  // split before "fica" because the hex escape would otherwise swallow the "f".
  const std::vector<Case> cases = {
      {"&Refrescar", "Refrescar", u'R', 0, 1},
      {"C&omparar", "Comparar", u'O', 1, 2},
      {"&Ver Indicadores", "Ver Indicadores", u'V', 0, 1},
      {"Foo&", "Foo", 0, 0, 0},  // a trailing "&" gives no accelerator
      {"XP Button", "XP Button", 0, 0, 0},
      {"&", "", 0, 0, 0},
      {"", "", 0, 0, 0},
      {"a&&b", "a&b", u'&', 1, 2},  // only the first "&" is taken out
      {"Gr\xC3\xA1"
       "fica &\xC3\xB1",
       "Gr\xC3\xA1"
       "fica \xC3\xB1",
       u'\u00D1', 9, 11},  // "ñ" is two bytes and upper-cases to "Ñ"
  };
  for (const Case& c : cases) {
    const XpCaptionParts parts = SplitXpCaption(c.caption);
    EXPECT_EQ(parts.shown, c.shown) << c.caption;
    EXPECT_EQ(XpHotKey(c.caption), c.hot_key) << c.caption;
    EXPECT_EQ(parts.accel_begin, c.accel_begin) << c.caption;
    EXPECT_EQ(parts.accel_end, c.accel_end) << c.caption;
  }
}

TEST(XpButtonLogic, StartsAsAnEnabledIdleButtonCaptionedXpButton) {
  const XpButtonLogic b;
  EXPECT_EQ(b.Caption(), "XP Button");
  EXPECT_TRUE(b.Enabled());
  EXPECT_FALSE(b.Active() || b.Downed() || b.Focused() || b.Cancel() || b.Default());
  EXPECT_EQ(b.ModalResult(), kModalResultNone);
  EXPECT_EQ(b.HotKey(), 0);
}

TEST(XpButtonLogic, SameCaptionAgainDoesNotRepaint) {
  XpButtonLogic b;
  EXPECT_TRUE(b.SetCaption("&Refrescar").repaint);
  EXPECT_EQ(b.HotKey(), u'R');
  EXPECT_FALSE(b.SetCaption("&Refrescar").repaint);
  // Taking the accelerator away also counts as a change, and the old hot key must not survive it.
  EXPECT_TRUE(b.SetCaption("Foo&").repaint);
  EXPECT_EQ(b.HotKey(), 0);
}

// Names the inputs as plain values so that a table row can list them in order.
enum class Ev {
  kEnter,
  kLeave,
  kLeftDown,
  kLeftUp,
  kDoubleClick,
  kFocusIn,
  kFocusOut,
  kSpaceDown,
  kEnterDown,
  kOtherDown,
  kOtherUp,
  kSpaceUp,
  kDisable,
  kEnable,
  kDialogEsc,
  kDialogEnter,
  kCharLowerR,
  kCharUpperR,
  kCharE,
  kClick,
};

// Leaves out a default label so that the compiler can warn when a new Ev has no case; a value
// outside the enumeration ends in an empty reaction.
XpButtonReaction Send(XpButtonLogic& b, Ev e) {
  switch (e) {
    case Ev::kEnter: return b.MouseEnter();
    case Ev::kLeave: return b.MouseLeave();
    case Ev::kLeftDown: return b.LeftButtonDown();
    case Ev::kLeftUp: return b.LeftButtonUp();
    case Ev::kDoubleClick: return b.LeftDoubleClick();
    case Ev::kFocusIn: return b.FocusReceived();
    case Ev::kFocusOut: return b.FocusLost();
    case Ev::kSpaceDown: return b.KeyDown(kXpKeySpace);
    case Ev::kEnterDown: return b.KeyDown(kXpKeyEnter);
    case Ev::kOtherDown: return b.KeyDown(kXpKeyOther);
    case Ev::kOtherUp: return b.KeyUp(kXpKeyOther);
    case Ev::kSpaceUp: return b.KeyUp(kXpKeySpace);
    case Ev::kDisable: return b.SetEnabled(false);
    case Ev::kEnable: return b.SetEnabled(true);
    case Ev::kDialogEsc: return b.DialogKey(kXpKeyEscape);
    case Ev::kDialogEnter: return b.DialogKey(kXpKeyEnter);
    case Ev::kCharLowerR: return b.DialogChar(U'r');
    case Ev::kCharUpperR: return b.DialogChar(U'R');
    case Ev::kCharE: return b.DialogChar(U'e');
    case Ev::kClick: return b.Click();
  }
  return {};
}

// Rows fill this by position, so the field order is part of the table. The name becomes the test's
// suffix and must be unique and made of letters, digits or underscores.
struct Sequence {
  const char* name;
  bool cancel, is_default;
  std::vector<Ev> events;
  // Clicks summed over the whole row, followed by the state after its last event.
  int fires;
  bool active, downed, focused;
};

class XpButtonEvents : public ::testing::TestWithParam<Sequence> {};

TEST_P(XpButtonEvents, EndInTheExpectedStateWithTheExpectedClicks) {
  const Sequence& s = GetParam();
  XpButtonLogic b;
  // Gives the hot key R, so in the accelerator row r and R fire and e does not.
  b.SetCaption("&Refrescar");
  b.SetCancel(s.cancel);
  b.SetDefault(s.is_default);
  int fires = 0;
  for (Ev e : s.events) {
    const XpButtonReaction r = Send(b, e);
    fires += r.fire;
    // Without this echo a row that presses the mouse would end with Focused false. The reaction of
    // FocusReceived is dropped, so a click reported there would not be counted.
    if (r.take_focus) b.FocusReceived();  // what the widget does when told to
  }
  EXPECT_EQ(fires, s.fires);
  EXPECT_EQ(b.Active(), s.active);
  EXPECT_EQ(b.Downed(), s.downed);
  EXPECT_EQ(b.Focused(), s.focused);
}

using E = Ev;
// A double click stands for the second press: down, up, double click, up gives 2. Enter pressed
// three times and then released gives 1. In the programmatic row the second Click and the release
// after it together still give 1. Disabling in mid-press drops the press, so the release after
// enabling gives 0, yet the row ends with the focus which that press took.
INSTANTIATE_TEST_SUITE_P(
    XpButtonLogic, XpButtonEvents,
    ::testing::Values(
        Sequence{"HoverAndLeave", false, false, {E::kEnter, E::kLeave}, 0, false, false, false},
        Sequence{"PressHoldsDownAndTakesFocus",
                 false,
                 false,
                 {E::kEnter, E::kLeftDown},
                 0,
                 true,
                 true,
                 true},
        Sequence{"ReleaseFiresOnce",
                 false,
                 false,
                 {E::kEnter, E::kLeftDown, E::kLeftUp},
                 1,
                 true,
                 false,
                 true},
        Sequence{"ReleaseAfterLeavingStillFires",
                 false,
                 false,
                 {E::kEnter, E::kLeftDown, E::kLeave, E::kLeftUp},
                 1,
                 false,
                 false,
                 true},
        Sequence{
            "ReleaseWithoutPressDoesNothing", false, false, {E::kLeftUp}, 0, false, false, false},
        Sequence{"DoubleClickFiresForEachClick",
                 false,
                 false,
                 {E::kLeftDown, E::kLeftUp, E::kDoubleClick, E::kLeftUp},
                 2,
                 false,
                 false,
                 true},
        Sequence{"SpaceThenAnyKeyUpFires",
                 false,
                 false,
                 {E::kFocusIn, E::kSpaceDown, E::kOtherUp},
                 1,
                 false,
                 false,
                 true},
        Sequence{"HeldEnterFiresOnceOnRelease",
                 false,
                 false,
                 {E::kFocusIn, E::kEnterDown, E::kEnterDown, E::kEnterDown, E::kSpaceUp},
                 1,
                 false,
                 false,
                 true},
        Sequence{"OtherKeysDoNotPress",
                 false,
                 false,
                 {E::kFocusIn, E::kOtherDown, E::kOtherUp},
                 0,
                 false,
                 false,
                 true},
        Sequence{
            "KeyUpWithoutPressDoesNothing", false, false, {E::kSpaceUp}, 0, false, false, false},
        Sequence{
            "FocusComesAndGoes", false, false, {E::kFocusIn, E::kFocusOut}, 0, false, false, false},
        Sequence{"DisabledIgnoresMouseAndKeys",
                 false,
                 false,
                 {E::kDisable, E::kEnter, E::kLeftDown, E::kLeftUp, E::kDoubleClick, E::kSpaceDown,
                  E::kSpaceUp},
                 0,
                 false,
                 false,
                 false},
        Sequence{"DisablingWhileHeldReleasesWithoutClick",
                 false,
                 false,
                 {E::kEnter, E::kLeftDown, E::kDisable, E::kEnable, E::kLeftUp},
                 0,
                 false,
                 false,
                 true},
        Sequence{"CancelButtonAnswersEsc",
                 true,
                 false,
                 {E::kDialogEsc, E::kDialogEnter},
                 1,
                 false,
                 false,
                 false},
        Sequence{"DefaultButtonAnswersEnter",
                 false,
                 true,
                 {E::kDialogEsc, E::kDialogEnter},
                 1,
                 false,
                 false,
                 false},
        Sequence{"PlainButtonAnswersNeitherDialogKey",
                 false,
                 false,
                 {E::kDialogEsc, E::kDialogEnter},
                 0,
                 false,
                 false,
                 false},
        Sequence{"DisabledDefaultButtonIgnoresEnter",
                 true,
                 true,
                 {E::kDisable, E::kDialogEnter, E::kDialogEsc},
                 0,
                 false,
                 false,
                 false},
        Sequence{"AcceleratorMatchesEitherCase",
                 false,
                 false,
                 {E::kCharLowerR, E::kCharUpperR, E::kCharE},
                 2,
                 false,
                 false,
                 false},
        Sequence{"DisabledButtonIgnoresItsAccelerator",
                 false,
                 false,
                 {E::kDisable, E::kCharUpperR},
                 0,
                 false,
                 false,
                 false},
        Sequence{"ProgrammaticClickOnlyWhileDown",
                 false,
                 false,
                 {E::kClick, E::kLeftDown, E::kClick, E::kLeftUp},
                 1,
                 false,
                 false,
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XpButtonLogic, RepaintsOnlyWhenTheStateChanges) {
  // One button runs through the whole test, so the expectations depend on the calls above them:
  // the focus must come before the press, which would otherwise ask for it.
  XpButtonLogic b;
  EXPECT_TRUE(b.MouseEnter().repaint);
  EXPECT_FALSE(b.MouseEnter().repaint);
  EXPECT_TRUE(b.FocusReceived().repaint);
  EXPECT_FALSE(b.FocusReceived().repaint);
  // Already focused: a press holds the button down without asking for the focus.
  EXPECT_EQ(b.LeftButtonDown(), (XpButtonReaction{.repaint = true, .take_focus = false}));
  // Pressing again while held changes nothing; comparing the whole reaction also catches a stray
  // flag.
  EXPECT_EQ(b.LeftButtonDown(), XpButtonReaction{});
  EXPECT_EQ(b.LeftButtonUp(), (XpButtonReaction{.repaint = true, .fire = true}));
  EXPECT_FALSE(b.SetEnabled(true).repaint);
  EXPECT_TRUE(b.SetEnabled(false).repaint);
}

TEST(XpButtonLogic, CaptionWithoutAcceleratorAnswersNoCharacter) {
  XpButtonLogic b;
  b.SetCaption("Foo&");
  EXPECT_FALSE(b.DialogChar(U'F').fire);
  // Zero doubles as the mark for no hot key, so a character 0 would match it by plain comparison.
  EXPECT_FALSE(b.DialogChar(0).fire);
}

}  // namespace
}  // namespace quorix

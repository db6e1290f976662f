/*
 * Tests the real button widget in shown windows, by sending it Qt events and then reading grabbed
 * pixels, signal counts or the state it exposes. XpButtonWidget puts a button in a green window
 * and serves the tests of look and input; XpButtonPixels adds a table of expected colours to it.
 * XpButtonDialog sets a default and a cancel button beside a text field to check how Enter and Esc
 * reach them. Both fixtures wait for their window to become active before they touch the focus.
 * Caption positions are worked out from font metrics, as letter widths depend on the installed
 * font.
 */
#include "widgets/ui/xp_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "widgets/ui/xp_button_glyphs.h"

namespace quorix {
namespace {

// Differs from the button colours tested below, so a pixel of this green was left unpainted.
const QColor kHostColour(0, 128, 0);
const QPoint kAt(10, 10);

QFont CaptionFont() {
  QFont font("Liberation Sans");
  // A size in pixels stays the same whatever the screen's resolution.
  font.setPixelSize(11);
  return font;
}

// A green window with one button at (10, 10), shown and active.
class XpButtonWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<QWidget>();
    host_->resize(200, 80);
    QPalette palette = host_->palette();
    palette.setColor(QPalette::Window, kHostColour);
    host_->setPalette(palette);
    host_->setAutoFillBackground(true);
    host_->setFont(CaptionFont());
    button_ = new TxpButton(host_.get());
    button_->move(kAt);
    host_->show();
    host_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    button_->clearFocus();  // the window hands its first control the focus; start without
  }

  // The button as it shows in its window, corners over the window's green.
  QImage Shot() const { return host_->grab(button_->geometry()).toImage(); }

  // Saves the shot (and a 6 times larger copy) when QUORIX_SCREENSHOT_DIR is set.
  void Save(const QImage& shot, const char* state) const {
    // Unset means no files. The folder has to exist, as QImage::save creates none, and a failed
    // save goes unreported.
    const char* dir = std::getenv("QUORIX_SCREENSHOT_DIR");
    if (!dir) return;
    const QString base = QString("%1/xpbutton_%2").arg(dir, state);
    shot.save(base + ".png");
    // Fast transformation repeats pixels without blending, so the enlarged copy shows the exact
    // colours.
    shot.scaled(shot.size() * 6, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(base + "_x6.png");
  }

  void Hover() {
    // The first point is local to the button; the other two add its offset, giving (15, 15). The
    // event goes straight to the button, so no real pointer is needed.
    QEnterEvent enter(QPointF(5, 5), QPointF(kAt + QPoint(5, 5)), QPointF(kAt + QPoint(5, 5)));
    QApplication::sendEvent(button_, &enter);
  }
  void Unhover() {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button_, &leave);
  }

  std::unique_ptr<QWidget> host_;
  TxpButton* button_ = nullptr;  // owned by host_
};

QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// Bounding box of the caption's dark ink inside the face, within its focus mark.
QRect Ink(const QImage& image) {
  QRect box;
  // The margin of 5 leaves out the frame and the face's edge pixels, where the focus dots lie. The
  // threshold separates black from the disabled ink: (161, 161, 146) has a grey value of 158. The
  // box stays null if nothing is dark enough.
  for (int y = 5; y < image.height() - 5; ++y)
    for (int x = 5; x < image.width() - 5; ++x)
      if (qGray(image.pixel(x, y)) < 110) box |= QRect(x, y, 1, 1);
  return box;
}

struct PixelCase {
  // Also the test's suffix and part of the screenshot's file name.
  const char* state;
  bool enabled, hot, down_by_mouse, down_by_key, focused;
  std::vector<std::tuple<int, int, QColor>> pixels;
};

// Uses WithParamInterface because TestWithParam would bring in a second ::testing::Test base
// beside the fixture's.
class XpButtonPixels : public XpButtonWidget, public ::testing::WithParamInterface<PixelCase> {};

const QColor kOuter(214, 211, 211), kInner(0, 60, 116), kTop(253, 253, 253), kBottom(205, 204, 223);
const QColor kWhite(255, 255, 255), kHot(248, 179, 48);

TEST_P(XpButtonPixels, MatchTheLookOfTheState) {
  const PixelCase& c = GetParam();
  button_->SetCaption("&Refrescar");
  button_->setEnabled(c.enabled);
  if (c.hot) Hover();
  if (c.focused) button_->setFocus(Qt::TabFocusReason);
  // Presses are left without a release so that the button is still down when the shot is taken.
  if (c.down_by_mouse) QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(30, 12));
  if (c.down_by_key) QTest::keyPress(button_, Qt::Key_Space);
  // A press takes the focus, so a row that wants none has to give it up afterwards, not before.
  if (!c.focused && button_->hasFocus()) button_->clearFocus();
  const QImage shot = Shot();
  // Saved before the comparisons, so the picture is there to look at when they fail.
  Save(shot, c.state);
  // An invalid colour in the table stands for the desktop's button colour.
  const QColor button_face = button_->palette().color(QPalette::Button);
  for (const auto& [x, y, colour] : c.pixels)
    EXPECT_EQ(At(shot, x, y), colour.isValid() ? colour : button_face)
        << c.state << " pixel " << x << "," << y;
}

// Points shared by the enabled states of a 75 x 25 button, whose last pixel is (74, 24). These
// constants are built in the order they are written, so this one must stay below the colours it
// copies.
const std::vector<std::tuple<int, int, QColor>> kFrame = {
    {0, 0, kHostColour},
    {74, 24, kHostColour},  // corners are not painted
    {1, 0, kOuter},
    {73, 24, kOuter},
    {0, 1, kOuter},
    {2, 2, kInner},
    {37, 1, kInner},
    {1, 12, kInner},
    {73, 12, kInner},
    {37, 2, QColor(206, 231, 255)},
    {37, 22, QColor(105, 130, 238)},
    {2, 12, QColor(188, 212, 246)},
    {72, 12, QColor(188, 212, 246)},
    {37, 24, kWhite},
    {74, 12, kWhite},
};

// Puts the shared points before the row's own. The disabled row passes false, because its frame
// and corners have other colours.
std::vector<std::tuple<int, int, QColor>> With(std::vector<std::tuple<int, int, QColor>> more,
                                               bool frame = true) {
  if (frame) more.insert(more.begin(), kFrame.begin(), kFrame.end());
  return more;
}

// The upright face starts with a two-row band, so rows 4 and 5 have the top colour and row 6 the
// next shade. Turned over, twelve one-row bands fill rows 4 to 15 and the last colour runs on to
// row 20. A focus dot is 255 minus each channel: (253, 253, 253) becomes (2, 2, 2), (205, 204,
// 223) becomes (50, 51, 32), and (246, 246, 249) becomes (9, 9, 6). Pixel (5, 4) has an odd sum
// and stays as it was.
INSTANTIATE_TEST_SUITE_P(
    XpButton, XpButtonPixels,
    ::testing::Values(
        PixelCase{"normal", true, false, false, false, false,
                  With({{5, 4, kTop},
                        {5, 5, kTop},
                        {5, 6, QColor(246, 246, 249)},
                        {5, 20, kBottom},
                        {69, 20, kBottom},
                        {3, 12, kWhite},
                        {71, 12, kWhite},
                        {37, 3, QColor(188, 212, 246)},
                        {37, 21, QColor(188, 212, 246)}})},
        PixelCase{"hot", true, true, false, false, false,
                  With({{3, 12, kHot},
                        {71, 12, kHot},
                        {37, 3, kHot},
                        {37, 21, kHot},
                        {3, 3, QColor(188, 212, 246)},
                        {5, 4, kTop},
                        {5, 20, kBottom}})},
        // Held down with the pointer over it: the face turns over, 12 one-row bands.
        PixelCase{"pressed", true, true, true, false, true,
                  With({{5, 4, kBottom}, {5, 15, kTop}, {5, 20, kTop}, {37, 3, kHot}})},
        // Held down by the keyboard with the pointer elsewhere: the face stays the right way up.
        PixelCase{"down", true, false, false, true, true,
                  With({{5, 5, kTop}, {5, 20, kBottom}, {3, 12, kWhite}})},
        // The dotted focus mark inverts every other pixel of the face's edge.
        PixelCase{"focused", true, false, false, false, true,
                  With({{4, 4, QColor(2, 2, 2)},
                        {5, 4, kTop},
                        {6, 4, QColor(2, 2, 2)},
                        {4, 5, kTop},
                        {70, 20, QColor(50, 51, 32)},
                        {69, 20, kBottom},
                        {4, 6, QColor(9, 9, 6)}})},  // row 6 is the second band
        PixelCase{"disabled", false, true, false, false, false,
                  With({{0, 0, QColor()},
                        {74, 24, QColor()},
                        {1, 0, kOuter},
                        {5, 5, QColor(241, 241, 237)},
                        {5, 20, QColor(241, 241, 237)},
                        {2, 2, QColor(196, 195, 191)},
                        {37, 1, QColor(196, 195, 191)},
                        {37, 24, kOuter},
                        {74, 12, kOuter},
                        {3, 12, QColor(241, 241, 237)}},
                       false)}),
    [](const auto& info) { return std::string(info.param.state); });

TEST_F(XpButtonWidget, CaptionSitsCentredWithItsAcceleratorUnderlined) {
  button_->SetCaption("&Refrescar");
  const QFontMetrics fm(CaptionFont());
  const int tw = fm.horizontalAdvance("Refrescar");
  const int th = fm.height();
  const int x = (75 - tw) / 2;
  const int y = (25 - th) / 2;
  const int under_from = x;
  const int under_to = x + fm.horizontalAdvance("R");

  const QImage rest = Shot();
  // The underline lies on the first row under the line of text and is as wide as the "R"; the
  // pixel after it must not be black.
  for (int px = under_from; px < under_to; ++px)
    EXPECT_EQ(At(rest, px, y + th), QColor(Qt::black)) << px;
  EXPECT_NE(At(rest, under_to, y + th), QColor(Qt::black));
  const QRect ink = Ink(rest);
  EXPECT_GE(ink.left(), x);
  // Allows for the blank space a font may leave before the letter's first stroke.
  EXPECT_LE(ink.left(), x + 2);
  EXPECT_GE(ink.top(), y);
  EXPECT_LE(ink.bottom(), y + th);
  EXPECT_LE(ink.right(), x + tw);

  // Space held: the caption and its underline move one pixel right and down.
  button_->setFocus();
  QTest::keyPress(button_, Qt::Key_Space);
  const QImage down = Shot();
  // setFocus also brings the focus mark, but that lies outside the area Ink scans, so the boxes
  // can be compared directly.
  EXPECT_EQ(Ink(down), ink.translated(1, 1));
  for (int px = under_from + 1; px < under_to + 1; ++px)
    EXPECT_EQ(At(down, px, y + th + 1), QColor(Qt::black)) << px;
}

TEST_F(XpButtonWidget, DisabledCaptionAndUnderlineAreGrey) {
  button_->SetCaption("&Refrescar");
  button_->setEnabled(false);
  const QFontMetrics fm(CaptionFont());
  // The accelerator is the first letter, so the caption's left edge is also the first pixel of the
  // underline.
  const int x = (75 - fm.horizontalAdvance("Refrescar")) / 2;
  const int y = (25 - fm.height()) / 2 + fm.height();
  const QImage shot = Shot();
  EXPECT_EQ(At(shot, x, y), QColor(161, 161, 146));
  EXPECT_EQ(Ink(shot), QRect()) << "no dark ink at all";
}

TEST_F(XpButtonWidget, CaptionEndingInAmpersandShowsWithoutItAndNoUnderline) {
  button_->SetCaption("Foo&");
  EXPECT_EQ(button_->HotKey(), 0);
  const QFontMetrics fm(CaptionFont());
  const int y = (25 - fm.height()) / 2 + fm.height();
  const QImage shot = Shot();
  for (int x = 4; x < 71; ++x) EXPECT_NE(At(shot, x, y), QColor(Qt::black)) << x;
  const QRect ink = Ink(shot);
  EXPECT_LE(ink.width(), fm.horizontalAdvance("Foo"));
}

TEST_F(XpButtonWidget, GlyphShowsItsEnabledOrDisabledPicture) {
  const QImage glyph = ComparisonGlyph();
  ASSERT_EQ(glyph.size(), QSize(32, 16));
  button_->resize(95, 25);
  button_->SetCaption("C&omparar");
  button_->SetGlyph(glyph);
  button_->SetNumGlyph(2);
  const int tw = QFontMetrics(CaptionFont()).horizontalAdvance("Comparar");
  // Picture, gap of 4 and caption are centred as one block.
  const int x0 = (95 - (tw + 16 + 4)) / 2;
  const int y0 = (25 - 16) / 2;
  const QRgb magenta = qRgb(255, 0, 255);

  const QImage enabled = Shot();
  Save(enabled, "glyph");
  int compared = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Magenta lets the face through, and its gradient changes down the rows, so those pixels are
      // left out here.
      if (glyph.pixel(x, y) == magenta) continue;
      EXPECT_EQ(enabled.pixel(x0 + x, y0 + y), glyph.pixel(x, y)) << x << "," << y;
      ++compared;
    }
  // Guards against a picture that is nearly all magenta, for which the loop would prove little.
  EXPECT_GT(compared, 30);
  // y0 is 4, the first row of the face, which has the top colour.
  EXPECT_EQ(At(enabled, x0, y0), kTop) << "magenta is transparent";

  button_->setEnabled(false);
  const QImage disabled = Shot();
  Save(disabled, "glyph_disabled");
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const QRgb second = glyph.pixel(16 + x, y);
      // The disabled face has one flat colour, so the magenta pixels can be checked too. The
      // picture sits at (5, 4), not at x0.
      EXPECT_EQ(disabled.pixel(5 + x, 4 + y), second == magenta ? qRgb(241, 241, 237) : second);
    }

  // Glyph count 0: no picture, and the caption placed as for a one-picture glyph 32 wide.
  button_->SetNumGlyph(0);
  const QImage none = Shot();
  for (int y = 4; y < 20; ++y)
    for (int x = 5; x < 21; ++x) EXPECT_EQ(At(none, x, y), QColor(241, 241, 237)) << x << "," << y;
  const QFontMetrics fm(CaptionFont());
  // The full strip of 32 counts here, not the 16 of one picture, which puts the caption about 8
  // pixels further right than before.
  const int x_caption = (95 - (tw + 32 + 4)) / 2 + 32 + 4;
  EXPECT_EQ(At(none, x_caption + fm.horizontalAdvance("C"), (25 - fm.height()) / 2 + fm.height()),
            QColor(161, 161, 146))
      << "the caption with its underline is still there";
}

TEST_F(XpButtonWidget, GlyphsHoldAColouredAndAGreyPictureOnMagenta) {
  for (const QImage& glyph : {ComparisonGlyph(), WebGraphGlyph()}) {
    ASSERT_EQ(glyph.size(), QSize(32, 16));
    int coloured = 0, drawn_disabled = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const QColor enabled(glyph.pixel(x, y));
        const QColor disabled(glyph.pixel(16 + x, y));
        // Adds 1 for a clearly coloured pixel, so that a grey picture in the first half would fall
        // short of the count below.
        if (enabled != QColor(255, 0, 255)) coloured += enabled.hsvSaturation() > 80;
        if (disabled != QColor(255, 0, 255)) {
          ++drawn_disabled;
          EXPECT_LE(std::abs(disabled.red() - disabled.blue()), 8)
              << "the disabled picture is grey";
        }
        EXPECT_EQ(enabled == QColor(255, 0, 255), disabled == QColor(255, 0, 255))
            << "same outline";
      }
    EXPECT_GT(coloured, 20);
    EXPECT_GT(drawn_disabled, 40);
  }
  // No expectation follows: this part sets up a wide, hovered button for the saved screenshot.
  button_->resize(159, 26);
  button_->SetCaption("&Ver Indicadores");
  button_->SetGlyph(WebGraphGlyph());
  button_->SetNumGlyph(2);
  Hover();
  Save(Shot(), "webgraph_hot");
}

TEST_F(XpButtonWidget, ParentFontFollowsTheWindowUntilTurnedOff) {
  EXPECT_TRUE(button_->ParentFont());
  // Turning it off keeps the 11-pixel font in use, so the window's change to 20 passes the button
  // by until it is turned on again.
  button_->SetParentFont(false);
  QFont bigger = CaptionFont();
  bigger.setPixelSize(20);
  host_->setFont(bigger);
  EXPECT_EQ(button_->font().pixelSize(), 11) << "the own font stays";
  button_->SetParentFont(true);
  EXPECT_EQ(button_->font().pixelSize(), 20);
}

TEST_F(XpButtonWidget, MouseClickFiresOnReleaseOnce) {
  QSignalSpy clicks(button_, &TxpButton::OnClick);
  QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_TRUE(button_->hasFocus()) << "a press takes the focus";
  QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(clicks.count(), 1);
  // Released away from the button, the click still fires.
  QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(20, 10));
  Unhover();
  // (150, 60) lies outside the button's 75 x 25, and Unhover has reported the pointer gone as
  // well.
  QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(150, 60));
  EXPECT_EQ(clicks.count(), 2);
}

TEST_F(XpButtonWidget, RightClickDoesNothing) {
  QSignalSpy clicks(button_, &TxpButton::OnClick);
  // Compared as a whole at the end, so a visible trace of the press would show.
  const QImage before = Shot();
  QTest::mousePress(button_, Qt::RightButton, {}, QPoint(20, 10));
  EXPECT_FALSE(button_->State().Downed());
  EXPECT_FALSE(button_->hasFocus());
  QTest::mouseRelease(button_, Qt::RightButton, {}, QPoint(20, 10));
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(Shot(), before);
}

TEST_F(XpButtonWidget, SpaceOrEnterClicksOnReleaseOnce) {
  QSignalSpy clicks(button_, &TxpButton::OnClick);
  button_->setFocus();
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    clicks.clear();
    QTest::keyPress(button_, key);
    EXPECT_TRUE(button_->State().Downed());
    EXPECT_EQ(clicks.count(), 0);
    // A second press with no release in between must not add a click.
    QTest::keyPress(button_, key, {}, -1);  // the key repeating while held
    QTest::keyRelease(button_, key);
    EXPECT_EQ(clicks.count(), 1) << key;
  }
  clicks.clear();
  QTest::keyClick(button_, Qt::Key_A);
  EXPECT_EQ(clicks.count(), 0) << "other keys do not press";
  // Any key released while down fires.
  QTest::keyPress(button_, Qt::Key_Space);
  QTest::keyRelease(button_, Qt::Key_Shift);
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(XpButtonWidget, AltAndTheAcceleratorClicksOnceUnlessDisabled) {
  QSignalSpy clicks(button_, &TxpButton::OnClick);
  button_->SetCaption("&Refrescar");
  // Sent to the window, not the button, so the accelerator has to work without the button having
  // the focus.
  QTest::keyClick(host_.get(), Qt::Key_R, Qt::AltModifier);
  EXPECT_EQ(clicks.count(), 1);
  QTest::keyClick(host_.get(), Qt::Key_E, Qt::AltModifier);
  EXPECT_EQ(clicks.count(), 1);
  button_->SetCaption("C&omparar");
  // R belongs to the old caption now; the total of 2 shows that one of these two keys counted.
  QTest::keyClick(host_.get(), Qt::Key_R, Qt::AltModifier);
  QTest::keyClick(host_.get(), Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(clicks.count(), 2) << "the accelerator follows the caption";
  button_->setEnabled(false);
  QTest::keyClick(host_.get(), Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(clicks.count(), 2);
}

TEST_F(XpButtonWidget, DisabledButtonIgnoresMouseAndKeys) {
  QSignalSpy clicks(button_, &TxpButton::OnClick);
  button_->setEnabled(false);
  QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(20, 10));
  QTest::keyClick(button_, Qt::Key_Space);
  EXPECT_EQ(clicks.count(), 0);
}

TEST_F(XpButtonWidget, TabMovesFocusAndReportsEnterAndExit) {
  // Made after the first button, which places it next in Qt's tab order.
  auto* second = new TxpButton(host_.get());
  second->move(100, 10);
  QSignalSpy first_enter(button_, &TxpButton::OnEnter);
  QSignalSpy first_exit(button_, &TxpButton::OnExit);
  QSignalSpy second_enter(second, &TxpButton::OnEnter);
  // A child added to a window already on screen stays hidden until it is shown, and a hidden
  // widget can't take the focus.
  second->show();
  button_->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(button_->State().Focused());
  QTest::keyClick(button_, Qt::Key_Tab);
  EXPECT_TRUE(second->hasFocus());
  EXPECT_FALSE(button_->State().Focused());
  EXPECT_TRUE(second->State().Focused());
  EXPECT_EQ(first_enter.count(), 1);
  EXPECT_EQ(first_exit.count(), 1);
  EXPECT_EQ(second_enter.count(), 1);
  second->SetTabStop(false);
  button_->setFocus(Qt::TabFocusReason);
  QTest::keyClick(button_, Qt::Key_Tab);
  EXPECT_FALSE(second->hasFocus()) << "Tab skips a button without tab stop";
}

class XpButtonDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = std::make_unique<QDialog>();
    dialog_->resize(300, 100);
    edit_ = new QLineEdit(dialog_.get());
    ok_ = new TxpButton(dialog_.get());
    ok_->move(10, 50);
    ok_->SetCaption("&Aceptar");
    ok_->SetModalResult(kModalResultOk);
    ok_->SetDefault(true);
    cancel_ = new TxpButton(dialog_.get());
    cancel_->move(100, 50);
    cancel_->SetCaption("&Cancelar");
    cancel_->SetModalResult(kModalResultCancel);
    cancel_->SetCancel(true);
    dialog_->show();
    dialog_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    // Keys then arrive at a widget that is not a button, as they do when a user types in a form.
    edit_->setFocus();
  }

  std::unique_ptr<QDialog> dialog_;
  QLineEdit* edit_ = nullptr;
  TxpButton* ok_ = nullptr;
  TxpButton* cancel_ = nullptr;
};

TEST_F(XpButtonDialog, ClickHandsTheModalResultToTheDialog) {
  QSignalSpy clicks(ok_, &TxpButton::OnClick);
  QTest::mouseClick(ok_, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(dialog_->result(), kModalResultOk);
  EXPECT_FALSE(dialog_->isVisible());
}

TEST_F(XpButtonDialog, EscFiresTheCancelButton) {
  QSignalSpy cancels(cancel_, &TxpButton::OnClick);
  QSignalSpy oks(ok_, &TxpButton::OnClick);
  QTest::keyClick(edit_, Qt::Key_Escape);
  // The count matters here: QDialog closes on Esc by itself, so a closed dialog alone would not
  // show that the button fired.
  EXPECT_EQ(cancels.count(), 1);
  EXPECT_EQ(oks.count(), 0);
  EXPECT_EQ(dialog_->result(), kModalResultCancel);
}

TEST_F(XpButtonDialog, EnterFiresTheDefaultButtonUnlessAnotherButtonHasTheFocus) {
  QSignalSpy cancels(cancel_, &TxpButton::OnClick);
  QSignalSpy oks(ok_, &TxpButton::OnClick);
  QTest::keyClick(edit_, Qt::Key_Return);
  EXPECT_EQ(oks.count(), 1);
  EXPECT_EQ(dialog_->result(), kModalResultOk);

  // The first Enter closed the dialog, so it has to be shown and active again before the focus can
  // move. The spies keep counting, so 1 for the default button below means no further click.
  dialog_->show();
  dialog_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
  cancel_->setFocus();
  QTest::keyClick(cancel_, Qt::Key_Return);
  EXPECT_EQ(oks.count(), 1);
  EXPECT_EQ(cancels.count(), 1) << "Enter presses the focused button";
  EXPECT_EQ(dialog_->result(), kModalResultCancel);
}

}  // namespace
}  // namespace quorix

#pragma once
// What the flat push button is in (hot, down, focused, enabled), which caption it shows and which
// accelerator it answers, and how each mouse, keyboard and focus event changes that. The widget
// (xp_button.h) forwards its events here and acts on the reaction it gets back.

#include <string>

namespace quorix {

// Key codes the button tells apart; every other key is `kXpKeyOther`.
inline constexpr int kXpKeyOther = 0;
inline constexpr int kXpKeyEnter = 13;
inline constexpr int kXpKeyEscape = 27;
inline constexpr int kXpKeySpace = 32;

// Modal results a button hands to its dialog on click (0 hands nothing).
inline constexpr int kModalResultNone = 0;
inline constexpr int kModalResultOk = 1;
inline constexpr int kModalResultCancel = 2;

// What the widget must do after an event: repaint, take the keyboard focus, fire the click (the
// click handlers, then the modal result).
struct XpButtonReaction {
  bool repaint = false;
  bool take_focus = false;
  bool fire = false;
  friend bool operator==(const XpButtonReaction&, const XpButtonReaction&) = default;
};

// The caption split for display: the text without its first "&", and where the accelerator
// character sits in that text (byte offsets; both 0 when there is none).
struct XpCaptionParts {
  std::string shown;
  std::size_t accel_begin = 0;  // bytes of `shown` before the accelerator character
  std::size_t accel_end = 0;    // bytes of `shown` up to and including it
  bool has_underline() const { return accel_end > accel_begin; }
};

// Splits a caption: the first "&" is removed and the character after it, if any, is the
// accelerator. Captions are UTF-8.
XpCaptionParts SplitXpCaption(const std::string& caption);

// The accelerator of a caption: the character after the first "&", upper-cased, or 0 when the
// caption has no "&" or ends with it. Upper-casing covers ASCII and Latin-1 letters.
char16_t XpHotKey(const std::string& caption);

// Upper case of a character for accelerator matching (ASCII and Latin-1 letters; others as given).
char32_t XpUpperChar(char32_t c);

class XpButtonLogic {
 public:
  static constexpr const char* kDefaultCaption = "XP Button";

  XpButtonLogic();

  const std::string& Caption() const { return caption_; }
  char16_t HotKey() const { return hot_key_; }
  bool Active() const { return active_; }
  bool Downed() const { return downed_; }
  bool Focused() const { return focused_; }
  bool Enabled() const { return enabled_; }
  bool Cancel() const { return cancel_; }
  bool Default() const { return default_; }
  int ModalResult() const { return modal_result_; }
  int NumGlyph() const { return num_glyph_; }

  // Stores a different caption and its accelerator; the same caption again changes nothing.
  XpButtonReaction SetCaption(const std::string& caption);
  // Enabling or disabling repaints when it changes something.
  XpButtonReaction SetEnabled(bool enabled);
  void SetCancel(bool cancel) { cancel_ = cancel; }
  void SetDefault(bool is_default) { default_ = is_default; }
  void SetModalResult(int result) { modal_result_ = result; }
  void SetNumGlyph(int count) { num_glyph_ = count; }

  // Pointer movement over the button. A disabled button gets no mouse input.
  XpButtonReaction MouseEnter();
  XpButtonReaction MouseLeave();
  // The left mouse button: pressing holds the button down (and takes the focus), releasing
  // fires the click wherever the pointer is; a double click fires. Other buttons do nothing.
  XpButtonReaction LeftButtonDown();
  XpButtonReaction LeftButtonUp();
  XpButtonReaction LeftDoubleClick();

  XpButtonReaction FocusReceived();
  XpButtonReaction FocusLost();

  // Keys while the button has the focus: Enter or Space hold it down; releasing any key while
  // it is down fires the click. A disabled button gets no key input.
  XpButtonReaction KeyDown(int key);
  XpButtonReaction KeyUp(int key);

  // A key sent to the whole dialog: Esc fires a cancel button, Enter a default button.
  XpButtonReaction DialogKey(int key) const;
  // A character sent to the whole dialog (Alt + letter): fires when it is the accelerator.
  XpButtonReaction DialogChar(char32_t character) const;

  // The programmatic click: only while the button is held down, it is released and fires.
  XpButtonReaction Click();

 private:
  std::string caption_;
  char16_t hot_key_ = 0;
  bool active_ = false;
  bool downed_ = false;
  bool focused_ = false;
  bool enabled_ = true;
  bool cancel_ = false;
  bool default_ = false;
  int modal_result_ = kModalResultNone;
  int num_glyph_ = 0;
};

}  // namespace quorix

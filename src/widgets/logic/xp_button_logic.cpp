/*
 * Turns mouse, key and focus events into button state, and returns reactions that tell the caller
 * to repaint, fire or take the focus. Mouse and keyboard share one pressed flag: a press sets it,
 * and whichever of release or click comes first clears it and fires, so one press fires once.
 * Double clicks, dialog keys and the hot key fire directly and leave the state alone. Events that
 * change nothing return an empty reaction.
 */
#include "widgets/logic/xp_button_logic.h"

#include <algorithm>

namespace quorix {

namespace {

// Length in bytes of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  // Bytes from 0xF8 up also arrive here and count as single bytes, as do the continuation bytes
  // 0x80 to 0xBF at the end.
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The caller must make sure that `length` bytes are there; continuation bytes are masked but not
// checked. For ñ (C3 B1) the result is (0x03 << 6) | 0x31 = 0xF1.
char32_t DecodeUtf8(const std::string& text, std::size_t at, std::size_t length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  switch (length) {
    case 2: return (char32_t(byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
      return (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    case 4:
      return (char32_t(byte(0) & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
             (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    default: return byte(0);
  }
}

XpButtonReaction Repaint() { return {.repaint = true}; }
XpButtonReaction Fire() { return {.fire = true}; }

}  // namespace

// Removes only the first "&" and marks the character after it in byte offsets of the shown text:
// "&Salir" gives "Salir" with the range 0 to 1. With "&" at the very end there is no character to
// mark, so the range keeps its defaults.
XpCaptionParts SplitXpCaption(const std::string& caption) {
  XpCaptionParts parts;
  const std::size_t amp = caption.find('&');
  if (amp == std::string::npos) {
    parts.shown = caption;
    return parts;
  }
  parts.shown = caption.substr(0, amp) + caption.substr(amp + 1);
  if (amp + 1 < caption.size()) {
    const std::size_t length = Utf8Length(static_cast<unsigned char>(caption[amp + 1]));
    parts.accel_begin = amp;
    // The limit matters when the caption ends in the middle of a multi-byte character.
    parts.accel_end = std::min(parts.shown.size(), amp + length);
  }
  return parts;
}

char32_t XpUpperChar(char32_t c) {
  // These small letters lie 32 above their capitals, so ñ (0xF1) becomes Ñ (0xD1); characters
  // outside the ranges, such as ß, stay as they are.
  if (c >= U'a' && c <= U'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;  // à..þ except ÷
  if (c == 0xFF) return 0x178;                             // ÿ -> Ÿ
  return c;
}

// Returns 0 for no hot key, which covers a missing or final "&", a cut-off character and one too
// large for 16 bits. The result is upper case, so DialogChar has to convert only the typed
// character.
char16_t XpHotKey(const std::string& caption) {
  const std::size_t amp = caption.find('&');
  if (amp == std::string::npos || amp + 1 >= caption.size()) return 0;
  const std::size_t length = Utf8Length(static_cast<unsigned char>(caption[amp + 1]));
  if (amp + 1 + length > caption.size()) return 0;
  const char32_t c = XpUpperChar(DecodeUtf8(caption, amp + 1, length));
  return c > 0xFFFF ? 0 : static_cast<char16_t>(c);
}

XpButtonLogic::XpButtonLogic() { SetCaption(kDefaultCaption); }

XpButtonReaction XpButtonLogic::SetCaption(const std::string& caption) {
  if (caption == caption_) return {};
  caption_ = caption;
  hot_key_ = XpHotKey(caption);
  return Repaint();
}

XpButtonReaction XpButtonLogic::SetEnabled(bool enabled) {
  if (enabled == enabled_) return {};
  enabled_ = enabled;
  if (!enabled) {
    // A disabled button gets no input, so it would never see the release or the leave.
    downed_ = false;
    active_ = false;
  }
  return Repaint();
}

XpButtonReaction XpButtonLogic::MouseEnter() {
  if (!enabled_ || active_) return {};
  active_ = true;
  return Repaint();
}

XpButtonReaction XpButtonLogic::MouseLeave() {
  if (!active_) return {};
  active_ = false;
  return Repaint();
}

XpButtonReaction XpButtonLogic::LeftButtonDown() {
  // A press while the button is already down, for example by a held key, is ignored.
  if (!enabled_ || downed_) return {};
  downed_ = true;
  return {.repaint = true, .take_focus = !focused_};
}

XpButtonReaction XpButtonLogic::LeftButtonUp() {
  // Without a pending press a release does nothing, for example after SetEnabled(false) has
  // cancelled the press.
  if (!downed_) return {};
  downed_ = false;
  return {.repaint = true, .fire = true};
}

XpButtonReaction XpButtonLogic::LeftDoubleClick() {
  if (!enabled_) return {};
  return Fire();
}

XpButtonReaction XpButtonLogic::FocusReceived() {
  if (focused_) return {};
  focused_ = true;
  return Repaint();
}

XpButtonReaction XpButtonLogic::FocusLost() {
  if (!focused_) return {};
  focused_ = false;
  return Repaint();
}

XpButtonReaction XpButtonLogic::KeyDown(int key) {
  // The downed_ test also swallows the repeated key events of a held key.
  if (!enabled_ || downed_ || (key != kXpKeyEnter && key != kXpKeySpace)) return {};
  downed_ = true;
  return Repaint();
}

// The release of any key ends the press and fires, whichever key started it.
XpButtonReaction XpButtonLogic::KeyUp(int /*key*/) {
  if (!downed_) return {};
  downed_ = false;
  return {.repaint = true, .fire = true};
}

XpButtonReaction XpButtonLogic::DialogKey(int key) const {
  if (!enabled_) return {};
  if ((cancel_ && key == kXpKeyEscape) || (default_ && key == kXpKeyEnter)) return Fire();
  return {};
}

XpButtonReaction XpButtonLogic::DialogChar(char32_t character) const {
  // Without the test for 0, a button with no hot key would answer to character 0.
  if (!enabled_ || hot_key_ == 0 || XpUpperChar(character) != hot_key_) return {};
  return Fire();
}

// Fires only for a press still pending, so a click that follows LeftButtonUp or KeyUp does not
// fire a second time.
XpButtonReaction XpButtonLogic::Click() {
  if (!downed_) return {};
  downed_ = false;
  return {.repaint = true, .fire = true};
}

}  // namespace quorix

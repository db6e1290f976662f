/*
 * Connects a Qt widget to a button state machine and a paint planner. Events become calls on
 * logic_, and Apply carries out the reaction that comes back: repaint, take the focus, fire.
 * Painting runs the other way: Render hands the state, sizes and colours to PaintXpButton and
 * executes the returned steps on an image, which paintEvent copies to the screen. Slots run inside
 * these calls and may delete the button, so code that goes on after emitting checks a QPointer
 * first.
 */
#include "widgets/ui/xp_button.h"

#include <QDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcutEvent>
#include <type_traits>
#include <variant>

#include "widgets/logic/xp_button_look.h"
#include "widgets/ui/fill_gradient_painter.h"

namespace quorix {

namespace {

// Measures text for PaintXpButton against the device that is drawn on, so that layout and drawing
// use the same resolution.
class QtTextMetrics : public XpTextMetrics {
 public:
  QtTextMetrics(const QFont& font, QPaintDevice* device) : metrics_(font, device) {}
  int TextWidth(const std::string& text) const override {
    return metrics_.horizontalAdvance(QString::fromStdString(text));
  }
  int TextHeight() const override { return metrics_.height(); }
  int Ascent() const { return metrics_.ascent(); }

 private:
  QFontMetrics metrics_;
};

// Both Enter keys, main and keypad, become kXpKeyEnter.
int XpKey(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kXpKeyEnter;
    case Qt::Key_Space: return kXpKeySpace;
    case Qt::Key_Escape: return kXpKeyEscape;
    default: return kXpKeyOther;
  }
}

// The glyph with its magenta pixels made transparent.
QImage MaskGlyph(const QImage& glyph) {
  if (glyph.isNull()) return {};
  // The loop below reads each row as QRgb values, which needs a format of 32 bits per pixel.
  QImage masked = glyph.convertToFormat(QImage::Format_ARGB32);
  const QRgb transparent = qRgb(xp_colours::kGlyphTransparent.r, xp_colours::kGlyphTransparent.g,
                                xp_colours::kGlyphTransparent.b);
  for (int y = 0; y < masked.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
    // The OR forces the alpha to 255 before comparing, so a magenta pixel matches whatever its own
    // alpha; writing 0 makes it fully transparent.
    for (int x = 0; x < masked.width(); ++x)
      if ((line[x] | 0xFF000000u) == transparent) line[x] = 0;
  }
  return masked;
}

}  // namespace

TxpButton::TxpButton(QWidget* parent) : QWidget(parent) {
  resize(75, 25);
  setFocusPolicy(Qt::TabFocus);  // a left press takes the focus itself; other buttons do not
  UpdateShortcuts();
}

TxpButton::~TxpButton() = default;

void TxpButton::SetCaption(const std::string& caption) {
  const XpButtonReaction reaction = logic_.SetCaption(caption);
  // A repaint is requested when the text changed, and a new text may carry another accelerator, so
  // the shortcuts are grabbed again.
  if (reaction.repaint) UpdateShortcuts();
  Apply(reaction);
}

void TxpButton::SetGlyph(const QImage& glyph) {
  // glyph_ keeps the picture as given, for Glyph() and the layout sizes; glyph_masked_ is the one
  // drawn. Both must be replaced together.
  glyph_ = glyph.copy();
  glyph_masked_ = MaskGlyph(glyph_);
  update();
}

void TxpButton::SetNumGlyph(int count) {
  logic_.SetNumGlyph(count);
  update();
}

void TxpButton::SetDefault(bool is_default) {
  logic_.SetDefault(is_default);
  UpdateShortcuts();
}

void TxpButton::SetCancel(bool cancel) {
  logic_.SetCancel(cancel);
  UpdateShortcuts();
}

void TxpButton::SetFontColor(const QColor& colour) {
  font_colour_ = colour;
  update();
}

void TxpButton::SetParentFont(bool parent_font) {
  if (parent_font == ParentFont()) return;
  if (parent_font) {
    setFont(QFont());  // nothing resolved: the parent's font is used again
    return;
  }
  QFont own = font();  // keep the font shown now as the button's own
  // Marks every font property as set here, so a later change of the parent's font no longer
  // reaches the button.
  own.setResolveMask(QFont::AllPropertiesResolved);
  setFont(own);
}

// Qt sets WA_SetFont when setFont receives a font with resolved properties, so a direct setFont
// call is reflected here without a separate flag.
bool TxpButton::ParentFont() const { return !testAttribute(Qt::WA_SetFont); }

void TxpButton::SetHint(const std::string& hint) {
  hint_ = hint;
  setToolTip(show_hint_ ? QString::fromStdString(hint_) : QString());
}

void TxpButton::SetShowHint(bool show) {
  show_hint_ = show;
  SetHint(hint_);
}

// Neither policy includes click focus; focus on a press comes from Apply, and setFocus works even
// with NoFocus.
void TxpButton::SetTabStop(bool tab_stop) { setFocusPolicy(tab_stop ? Qt::TabFocus : Qt::NoFocus); }

bool TxpButton::TabStop() const { return focusPolicy() & Qt::TabFocus; }

void TxpButton::Click() { Apply(logic_.Click()); }

// Firing comes last because a slot may delete the button; no member may be used after it.
void TxpButton::Apply(const XpButtonReaction& reaction) {
  if (reaction.repaint) update();
  if (reaction.take_focus) setFocus(Qt::MouseFocusReason);
  if (reaction.fire) Fire();
}

// The modal result is read after the signal, so a slot can still set or clear it for this very
// click. If the slot deleted the button, self is null and the dialog is left alone.
void TxpButton::Fire() {
  const QPointer<TxpButton> self(this);
  emit OnClick();
  if (!self || logic_.ModalResult() == kModalResultNone) return;
  if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(logic_.ModalResult());
}

// Releases every shortcut held and grabs those the present state calls for; an id of 0 means not
// grabbed. Must run after any change of caption, default or cancel.
void TxpButton::UpdateShortcuts() {
  for (int* id :
       {&mnemonic_shortcut_, &cancel_shortcut_, &default_shortcut_, &default_keypad_shortcut_}) {
    if (*id != 0) releaseShortcut(*id);
    *id = 0;
  }
  // Qt's key codes for A to Z equal the upper-case character codes, so the accelerator converts
  // directly: "C&omparar" gives 'O', thus Alt+O.
  if (logic_.HotKey() != 0)
    mnemonic_shortcut_ =
        grabShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(logic_.HotKey()))),
                     Qt::WindowShortcut);
  if (logic_.Cancel())
    cancel_shortcut_ = grabShortcut(QKeySequence(Qt::Key_Escape), Qt::WindowShortcut);
  if (logic_.Default()) {
    default_shortcut_ = grabShortcut(QKeySequence(Qt::Key_Return), Qt::WindowShortcut);
    // Qt reports the keypad's Enter as a different key with the keypad modifier, so it needs its
    // own shortcut.
    default_keypad_shortcut_ = grabShortcut(
        QKeySequence(QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)), Qt::WindowShortcut);
  }
}

bool TxpButton::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter: Apply(logic_.MouseEnter()); return true;
    case QEvent::Leave: Apply(logic_.MouseLeave()); return true;
    case QEvent::ShortcutOverride: {
      // Enter and Space on the focused button press this button, not the dialog's default one.
      const auto* key_event = static_cast<QKeyEvent*>(event);
      const int key = XpKey(key_event->key());
      // The keypad modifier is ignored, so keypad Enter counts as plain while Shift+Enter does
      // not.
      const bool plain = (key_event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
      if (plain && (key == kXpKeyEnter || key == kXpKeySpace)) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // triggering a shortcut.
        event->accept();
        return true;
      }
      break;
    }
    case QEvent::Shortcut: {
      // The id tells which grab was triggered; the tests against 0 keep an ungrabbed shortcut from
      // matching.
      const int id = static_cast<QShortcutEvent*>(event)->shortcutId();
      if (id != 0 && id == mnemonic_shortcut_)
        Apply(logic_.DialogChar(logic_.HotKey()));
      else if (id != 0 && id == cancel_shortcut_)
        Apply(logic_.DialogKey(kXpKeyEscape));
      else if (id != 0 && (id == default_shortcut_ || id == default_keypad_shortcut_))
        Apply(logic_.DialogKey(kXpKeyEnter));
      return true;
    }
    default: break;
  }
  return QWidget::event(event);
}

QImage TxpButton::Render() const {
  QImage image(size(), QImage::Format_ARGB32_Premultiplied);
  // Dots per metre from dots per inch: 96 / 0.0254 rounds to 3780. This must precede the metrics
  // and the painter, which take their text resolution from the image.
  image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
  image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
  image.fill(Qt::transparent);
  const QtTextMetrics metrics(font(), &image);
  XpPaintInput input;
  input.width = width();
  input.height = height();
  input.glyph_width = glyph_.width();
  input.glyph_height = glyph_.height();
  input.font_colour = ToRgb(font_colour_);
  input.button_face = ToRgb(palette().color(QPalette::Button));

  QPainter painter;
  // Opens the painter on demand. Beginning resets its state, so the font is set again each time.
  const auto painting = [&] {
    if (!painter.isActive()) {
      painter.begin(&image);
      painter.setFont(font());
    }
  };
  for (const XpPaintOp& op : PaintXpButton(logic_, input, metrics)) {
    std::visit(
        [&](const auto& step) {
          using Step = std::decay_t<decltype(step)>;
          if constexpr (std::is_same_v<Step, XpInvert>) {
            // Inversion edits pixels directly, so the painter must let go of the image first; the
            // next drawing step reopens it.
            if (painter.isActive()) painter.end();
            // Steps outside the image are skipped. The XOR flips the colour and keeps the alpha:
            // 0xFF102030 becomes 0xFFEFDFCF.
            if (image.rect().contains(step.x, step.y))
              image.setPixel(step.x, step.y, image.pixel(step.x, step.y) ^ 0x00FFFFFFu);
          } else if constexpr (std::is_same_v<Step, XpFill>) {
            painting();
            painter.fillRect(ToQRect(step.rect), ToQColor(step.colour));
          } else if constexpr (std::is_same_v<Step, XpText>) {
            painting();
            painter.setClipRect(ToQRect(step.clip));
            painter.setPen(ToQColor(step.colour));
            // step.y is the top of the text while drawText expects the baseline, hence the added
            // ascent: top 6 with ascent 11 draws at 17.
            painter.drawText(step.x, step.y + metrics.Ascent(), QString::fromStdString(step.text));
            painter.setClipping(false);
          } else if constexpr (std::is_same_v<Step, XpGlyph>) {
            painting();
            painter.drawImage(ToQRect(step.target), glyph_masked_, ToQRect(step.source));
          }
        },
        op);
  }
  return image;
}

void TxpButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Render());
}

void TxpButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Apply(logic_.LeftButtonDown());
  // Accepted for other buttons too, so that the press does not travel on to the parent widget.
  event->accept();
}

void TxpButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Apply(logic_.LeftButtonUp());
  event->accept();
}

// Qt sends this in place of the second press of a double click, so the logic would otherwise miss
// that press.
void TxpButton::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Apply(logic_.LeftDoubleClick());
  event->accept();
}

void TxpButton::keyPressEvent(QKeyEvent* event) {
  const int key = XpKey(event->key());
  const QPointer<TxpButton> self(this);
  Apply(logic_.KeyDown(key));
  // Both the reaction and the signal below can run slots that delete the button, hence a check
  // after each.
  if (!self) return;
  emit OnKeyDown(event->key(), event->modifiers());
  if (!self) return;
  if (key == kXpKeyEnter || key == kXpKeySpace)
    event->accept();
  else
    QWidget::keyPressEvent(event);
}

void TxpButton::keyReleaseEvent(QKeyEvent* event) {
  if (event->isAutoRepeat()) {  // a held key repeats its press, never its release
    event->ignore();
    return;
  }
  const QPointer<TxpButton> self(this);
  // Kept in a local because its fire flag decides below whether the key was used up; an unused key
  // goes to the base class.
  const XpButtonReaction reaction = logic_.KeyUp(XpKey(event->key()));
  Apply(reaction);
  if (!self) return;
  emit OnKeyUp(event->key(), event->modifiers());
  if (!self) return;
  if (reaction.fire)
    event->accept();
  else
    QWidget::keyReleaseEvent(event);
}

void TxpButton::focusInEvent(QFocusEvent* event) {
  Apply(logic_.FocusReceived());
  // Focus coming back with the window is no move between controls.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
    emit OnEnter();
}

// Filters the same reasons as focusInEvent, so switching to another window and back emits neither
// OnExit nor OnEnter, though the logic hears of both changes.
void TxpButton::focusOutEvent(QFocusEvent* event) {
  Apply(logic_.FocusLost());
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
    emit OnExit();
}

void TxpButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    Apply(logic_.SetEnabled(isEnabled()));
    // Enabling moves no pointer, so a pointer already resting on the button is reported to the
    // logic by hand.
    if (isEnabled() && underMouse()) Apply(logic_.MouseEnter());
  } else if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
    // Render reads the font and the palette's button colour, so either change makes the picture
    // stale.
    update();
  }
  QWidget::changeEvent(event);
}

}  // namespace quorix

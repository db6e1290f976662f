#pragma once
// The flat push button of the panel windows: a rounded light frame, a banded gradient face, an
// orange frame while the pointer is over it, an optional glyph and a caption whose "&" marks the
// accelerator. It clicks like a push button by mouse, by Enter or Space, by its accelerator
// (Alt + letter) and, as a dialog's default or cancel button, by Enter or Esc anywhere in the
// window. Every decision lives in XpButtonLogic and PaintXpButton; this widget forwards events to
// them and draws what they return.

#include <QColor>
#include <QImage>
#include <QWidget>
#include <string>

#include "widgets/logic/xp_button_logic.h"

namespace quorix {

class TxpButton : public QWidget {
  Q_OBJECT
  // The caption as a property, for code that reaches controls by property (translations).
  Q_PROPERTY(QString Caption READ CaptionText WRITE SetCaptionText)

 public:
  // A 75 x 25 button captioned "XP Button", enabled, in the tab order, without glyph, in its
  // parent's font.
  explicit TxpButton(QWidget* parent = nullptr);
  ~TxpButton() override;

  // The caption (UTF-8); the first "&" marks the accelerator. Setting the same text again does
  // not repaint.
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return logic_.Caption(); }
  QString CaptionText() const { return QString::fromStdString(Caption()); }
  void SetCaptionText(const QString& caption) { SetCaption(caption.toStdString()); }
  // The upper-cased accelerator character, 0 when the caption has none.
  char16_t HotKey() const { return logic_.HotKey(); }

  // The picture: a copy of `glyph` is kept; magenta RGB(255,0,255) pixels are transparent. An
  // empty image means no glyph.
  void SetGlyph(const QImage& glyph);
  const QImage& Glyph() const { return glyph_; }
  // How many pictures the glyph holds side by side: 0 or 1 one, 2 an enabled and a disabled one.
  void SetNumGlyph(int count);
  int NumGlyph() const { return logic_.NumGlyph(); }

  // Enter anywhere in the window fires a default button, Esc a cancel button.
  void SetDefault(bool is_default);
  bool Default() const { return logic_.Default(); }
  void SetCancel(bool cancel);
  bool Cancel() const { return logic_.Cancel(); }
  // Handed to the owning dialog (QDialog::done) on every click when not 0.
  void SetModalResult(int result) { logic_.SetModalResult(result); }
  int ModalResult() const { return logic_.ModalResult(); }

  // The caption colour of the enabled button (black by default).
  void SetFontColor(const QColor& colour);
  QColor FontColor() const { return font_colour_; }
  // True: the caption uses the parent's font (the default). Setting a font with setFont turns
  // this off; turning it off keeps the current font as the button's own; turning it on drops it.
  void SetParentFont(bool parent_font);
  bool ParentFont() const;
  // The tooltip text and whether it is shown.
  void SetHint(const std::string& hint);
  const std::string& Hint() const { return hint_; }
  void SetShowHint(bool show);
  bool ShowHint() const { return show_hint_; }
  // Whether Tab reaches the button; a mouse press focuses it either way.
  void SetTabStop(bool tab_stop);
  bool TabStop() const;

  // The programmatic click: while the button is held down it is released and fires.
  void Click();

  // The button's state, for its owner and for tests.
  const XpButtonLogic& State() const { return logic_; }

  // Paints the button as it is now into an image of its size (corners left transparent).
  QImage Render() const;

  QSize sizeHint() const override { return {75, 25}; }

 signals:
  void OnClick();
  void OnEnter();
  void OnExit();
  void OnKeyDown(int key, Qt::KeyboardModifiers shift);
  void OnKeyUp(int key, Qt::KeyboardModifiers shift);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Apply(const XpButtonReaction& reaction);
  void Fire();
  void UpdateShortcuts();

  XpButtonLogic logic_;
  QImage glyph_;
  QImage glyph_masked_;
  QColor font_colour_{Qt::black};
  std::string hint_;
  bool show_hint_ = false;
  int mnemonic_shortcut_ = 0;
  int cancel_shortcut_ = 0;
  int default_shortcut_ = 0;
  int default_keypad_shortcut_ = 0;
};

}  // namespace quorix

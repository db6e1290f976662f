#pragma once
// The query-by-example button of a form's toolbar: a flat 28 by 28 button with the "QBE" glyph
// and the hint "Query By Example". A click runs one use of its TQSDBQbe, which shows TQQBE; a
// failure goes to the component's prompt.

#include <QToolButton>

namespace quorix {

class TQSDBQbe;

class QbeButton : public QToolButton {
  Q_OBJECT

 public:
  // The component must outlive the button. Unless the component already has a way to show its
  // dialog, the button makes it show TQQBE over the button's window.
  explicit QbeButton(TQSDBQbe& component, QWidget* parent = nullptr);

  TQSDBQbe& Component() const { return component_; }

  // The two glyphs of the button: enabled and disabled.
  static QPixmap Glyph(bool enabled);

 private:
  void Use();
  TQSDBQbe& component_;
};

}  // namespace quorix

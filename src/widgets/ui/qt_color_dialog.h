#pragma once
// QtColorDialog: the colour dialog of the desktop (QColorDialog) over the active window, and the
// conversion between the system's colour values (0x00BBGGRR) and QColor. Unattended runs answer
// with a cancel.

#include <QColor>

#include "platform/color_dialog.h"

namespace quorix {

class QtColorDialog : public IColorDialog {
 public:
  std::optional<TColor> ChooseColor(TColor initial) override;
};

// 0x00BBGGRR to QColor and back.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

}  // namespace quorix

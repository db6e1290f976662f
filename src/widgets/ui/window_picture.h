#pragma once
// A picture of a window as it stands on the screen.

#include <functional>

class QString;
class QWidget;

namespace quorix {

// Once `window` is on the screen and painted, saves a PNG of it to `path` and calls `then` with
// whether the file was written. On a screen the picture holds the screen's pixels of the window
// with the frame the window manager draws around it; without one (the offscreen platform), the
// window as it paints itself.
void SaveWindowPicture(QWidget& window, const QString& path, std::function<void(bool)> then);

}  // namespace quorix

#pragma once
// A picture of a window as it stands on the screen.

class QString;
class QWidget;

namespace quorix {

// Saves a PNG of `window` to `path`: on a screen, the screen's pixels of the window with the
// frame the window manager draws around it; without one (the offscreen platform), the window
// as it paints itself. Returns false when the file cannot be written.
bool SaveWindowPicture(QWidget& window, const QString& path);

}  // namespace quorix

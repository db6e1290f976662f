#pragma once
// Where a window without a frame opens.

class QWidget;

namespace quorix {

// Centres the top-level `window` on its parent's window, or on the screen when it has none, at
// its current size. Call it before the window is first shown: a window without a frame has to
// know its place when its native window is made. Placed after that (as a dialog places itself
// while it is being shown), the window manager takes the move over, and since the window does
// not move inside a frame nothing tells Qt where it ended; Qt then keeps believing it at the
// screen's corner and opens its menus and lists there.
void CentreBeforeShowing(QWidget& window);

}  // namespace quorix

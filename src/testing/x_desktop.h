#pragma once
// A desktop of its own for a test: a virtual X server (Xvfb, on a display number it finds free)
// with a window manager (openbox) on it, both started by the test and stopped with it. The test
// drives windows through it with real X events (XTest: pointer moves, button presses and keys that
// reach the windows through the server and the window manager, as a person's do) and asks the X
// server, not the toolkit, where windows really are.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace quorix::testing {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  // `inner` lies wholly inside this rectangle.
  bool Contains(const ScreenRect& inner) const;
};
std::string ToString(const ScreenRect& r);

class XDesktop {
 public:
  // The programs this desktop needs that are not installed ("Xvfb", "openbox"), empty when
  // both are.
  static std::vector<std::string> MissingPrograms();

  // Starts Xvfb with one screen of width x height, then openbox, and returns once openbox
  // manages the screen. Throws std::runtime_error when either does not start.
  explicit XDesktop(int width = 1280, int height = 1024);
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  // The display, ":N", for DISPLAY.
  const std::string& Display() const { return display_; }

  // ---- a person's hands, in screen coordinates
  void MoveTo(int x, int y);
  void Press(int button = 1);
  void Release(int button = 1);
  void Click(int x, int y, int button = 1);
  // Presses `button` at `from`, moves in steps to `to` and releases it there.
  void Drag(int fromX, int fromY, int toX, int toY, int button = 1);
  // Presses, releases, or presses and releases the key of the X key symbol `keysym` (0xff1b
  // Escape, 0xffe9 the left Alt).
  void PressKey(uint32_t keysym);
  void ReleaseKey(uint32_t keysym);
  void Key(uint32_t keysym);

  // ---- what the X server says
  // The window is mapped and all its ancestors too: it is on the screen.
  bool Viewable(uint32_t window) const;
  // The window's area on the screen, without the window manager's frame.
  ScreenRect Geometry(uint32_t window) const;
  // The area of the window manager's frame around the window (the window itself when it has
  // no frame).
  ScreenRect FrameGeometry(uint32_t window) const;
  // The mapped windows the window manager does not manage (menus, drop-down lists, tool tips),
  // on the screen.
  std::vector<ScreenRect> Popups() const;

 private:
  void StartServer(int width, int height);
  void StartWindowManager();
  void Fake(uint8_t type, uint8_t detail, int x = 0, int y = 0);
  uint8_t KeyCode(uint32_t keysym) const;
  void SyncWithWindowManager();
  uint32_t Atom(const char* name) const;
  uint32_t TopLevelOf(uint32_t window) const;

  std::string display_;
  pid_t server_ = -1, manager_ = -1;
  xcb_connection_t* connection_ = nullptr;
  uint32_t root_ = 0;
  uint32_t probe_ = 0;  // a window of our own the window manager answers about
  int pointerX_ = 0, pointerY_ = 0;
};

}  // namespace quorix::testing

/*
 * Runs a private X server with a window manager and plays mouse and keyboard input into it, so
 * that tests meet real window handling. The constructor starts Xvfb, connects to it, starts
 * openbox and creates a hidden probe window, and the later calls share that connection, root
 * window and probe. Every gesture ends in Fake, which returns only when the server and the window
 * manager have both caught up. The window queries ask the server anew on each call, so they show
 * the state after the last gesture.
 */
#include "testing/x_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace quorix::testing {
namespace {

// How long the server and the window manager may take to start: generous, as on a busy machine.
constexpr auto kStartBound = std::chrono::seconds(60);

// xcb hands out replies allocated with malloc, so they must be released with free, not delete. A
// null reply stays null and is not freed.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    // For "/usr/bin:/bin" the first end is 8 and the next start 9. Then find returns npos, min
    // cuts it to the length 13, and start becomes 14, which ends the loop. An empty entry gives a
    // relative path, that is the current directory.
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::filesystem::path candidate =
        std::filesystem::path(dirs.substr(start, end - start)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Starts `argv` with `display` as its DISPLAY (when not empty), its output to /dev/null, and
// `keep` left open in it.
pid_t Spawn(std::vector<std::string> argv, const std::string& display, int keep = -1) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot start " + argv[0]);
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    // Descriptors up to 1023 are closed so that the child does not hold on to the test's own files
    // and sockets. For Xvfb only the write end of the pipe survives; with `keep` at -1 none does.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != keep) ::close(fd);
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
    // The pointers refer to the strings of the by-value argv, which live until exec replaces the
    // process. execvp needs the null at the end.
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  // A program that cannot be executed still yields a pid here, as its child exits with 127.
  // StartServer notices that by the closed pipe, StartWindowManager by waitpid.
  return pid;
}

void Stop(pid_t& pid) {
  // kill would take 0 or -1 for a whole group of processes, so those values must not reach it.
  // Setting -1 below makes a second Stop do nothing.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // Never negative, because poll takes a negative timeout as waiting without end.
  return static_cast<int>(std::max<long long>(0, left.count()));
}

}  // namespace

bool ScreenRect::Contains(const ScreenRect& inner) const {
  // Shared edges count as inside, so a rectangle contains itself.
  return inner.x >= x && inner.y >= y && inner.Right() <= Right() && inner.Bottom() <= Bottom();
}

std::string ToString(const ScreenRect& r) {
  // Written as size and place, such as "800x600+10+20"; a negative place keeps its sign, as in
  // "800x600+-5+20".
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
         "+" + std::to_string(r.y);
}

std::vector<std::string> XDesktop::MissingPrograms() {
  std::vector<std::string> missing;
  for (const char* program : {"Xvfb", "openbox"})
    if (!OnPath(program)) missing.emplace_back(program);
  return missing;
}

XDesktop::XDesktop(int width, int height) {
  try {
    StartServer(width, height);
    StartWindowManager();
  } catch (...) {
    // The destructor does not run when the constructor throws, so the cleanup is repeated here.
    // xcb_connect returns an object even when it fails, and that one has to be disconnected too.
    if (connection_) xcb_disconnect(connection_);
    Stop(manager_);
    Stop(server_);
    throw;
  }
}

XDesktop::~XDesktop() {
  // Clients go before the server: first this connection, then the window manager, and Xvfb last.
  xcb_disconnect(connection_);
  Stop(manager_);
  Stop(server_);
}

void XDesktop::StartServer(int width, int height) {
  // Xvfb takes the first free display number and writes it to the pipe once it listens.
  int pipe[2];
  if (::pipe(pipe) != 0) throw std::runtime_error("cannot make a pipe for Xvfb");
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -noreset keeps the server from resetting itself when its last client leaves. The parent closes
  // its copy of the write end right after, so an Xvfb that dies shows as end of file instead of
  // using up the whole time limit.
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0", screen,
                   "-nolisten", "tcp", "-noreset"},
                  "", pipe[1]);
  ::close(pipe[1]);
  const auto deadline = std::chrono::steady_clock::now() + kStartBound;
  std::string number;
  // The newline marks the number as complete: after "12" alone the display could still be 123.
  // From "12\n" the display becomes ":12". One deadline covers all the bytes together.
  while (number.empty() || number.back() != '\n') {
    pollfd p{pipe[0], POLLIN, 0};
    char c;
    if (::poll(&p, 1, RemainingMs(deadline)) <= 0 || ::read(pipe[0], &c, 1) != 1) break;
    number += c;
  }
  ::close(pipe[0]);
  if (number.empty() || number.back() != '\n') throw std::runtime_error("Xvfb did not start");
  number.pop_back();
  display_ = ":" + number;
  connection_ = xcb_connect(display_.c_str(), nullptr);
  if (xcb_connection_has_error(connection_))
    throw std::runtime_error("cannot reach Xvfb on " + display_);
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

void XDesktop::StartWindowManager() {
  // A window manager in charge says so on the root window (_NET_SUPPORTING_WM_CHECK).
  const uint32_t check = Atom("_NET_SUPPORTING_WM_CHECK");
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // Property changes are asked for before openbox starts, so that its announcement wakes the poll
  // below.
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
  manager_ = Spawn({"openbox", "--sm-disable"}, display_);
  const auto deadline = std::chrono::steady_clock::now() + kStartBound;
  for (;;) {
    // The property is read before each wait. An event that arrives along with this reply is not
    // missed, since the server sent it first and the reply already shows the new value.
    const auto property = Own(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, root_, check, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (property && xcb_get_property_value_length(property.get()) > 0) break;
    pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
    if (::waitpid(manager_, nullptr, WNOHANG) == manager_) {
      // waitpid has already collected the process, so its pid may be given to another one and Stop
      // must not signal it.
      manager_ = -1;
      throw std::runtime_error("openbox stopped on " + display_);
    }
    if (::poll(&p, 1, RemainingMs(deadline)) <= 0)
      throw std::runtime_error("openbox did not start on " + display_);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
  }
  // The root window's property changes are of no more use and would only fill the event queue.
  const uint32_t none = 0;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &none);
  probe_ = xcb_generate_id(connection_);
  // The probe is never mapped and lies off the screen, so no test sees it. It reports its own
  // property changes, which is how SyncWithWindowManager gets its answer.
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, probe_, root_, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
}

uint32_t XDesktop::Atom(const char* name) const {
  // The 0 asks the server to create a name it does not know yet, so this works before openbox has
  // used the atom.
  const auto atom = Own(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr));
  if (!atom) throw std::runtime_error(std::string("no atom ") + name);
  return atom->atom;
}

void XDesktop::SyncWithWindowManager() {
  // The window manager handles what reaches it in order: once it has answered a request for
  // the frame of our probe, it has handled the events of the gestures before.
  const uint32_t extents = Atom("_NET_FRAME_EXTENTS");
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = probe_;
  request.type = Atom("_NET_REQUEST_FRAME_EXTENTS");
  // Sent to the root window with these two masks, the message reaches the window manager, which
  // answers by setting _NET_FRAME_EXTENTS on the window named in the request.
  xcb_send_event(connection_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(connection_);
  const auto deadline = std::chrono::steady_clock::now() + kStartBound;
  for (;;) {
    // The queue is emptied before poll, because poll sees only the socket and not events xcb has
    // already read.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      // The top bit only marks events sent by another client, so it is masked off before the type
      // is compared.
      const bool answer = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                          reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == extents;
      std::free(event);
      if (answer) return;
    }
    pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
    if (::poll(&p, 1, RemainingMs(deadline)) <= 0)
      throw std::runtime_error("the window manager does not answer on " + display_);
  }
}

void XDesktop::Fake(uint8_t type, uint8_t detail, int x, int y) {
  // With detail 0 a motion takes x and y as absolute places on the root window. For buttons and
  // keys, detail carries the button number or key code.
  xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root_, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), 0);
  // The server, and the window manager after it, have taken the event before the test goes on.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  // The round trip above covers the server only. The request to the window manager must follow it,
  // so that it queues up behind whatever the input caused.
  SyncWithWindowManager();
}

void XDesktop::MoveTo(int x, int y) {
  Fake(XCB_MOTION_NOTIFY, 0, x, y);
  // Recorded after Fake, so a move that throws leaves the last known place unchanged.
  pointerX_ = x;
  pointerY_ = y;
}

void XDesktop::Press(int button) { Fake(XCB_BUTTON_PRESS, static_cast<uint8_t>(button)); }

void XDesktop::Release(int button) { Fake(XCB_BUTTON_RELEASE, static_cast<uint8_t>(button)); }

void XDesktop::Click(int x, int y, int button) {
  MoveTo(x, y);
  Press(button);
  Release(button);
}

void XDesktop::Drag(int fromX, int fromY, int toX, int toY, int button) {
  MoveTo(fromX, fromY);
  Press(button);
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i)
    MoveTo(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
  Release(button);
}

uint8_t XDesktop::KeyCode(uint32_t keysym) const {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const auto mapping = Own(xcb_get_keyboard_mapping_reply(
      connection_,
      xcb_get_keyboard_mapping(connection_, setup->min_keycode,
                               static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
      nullptr));
  if (!mapping) throw std::runtime_error("no keyboard mapping on " + display_);
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  const int per = mapping->keysyms_per_keycode;
  const int count = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
  // The table holds `per` symbols for each key in turn. With a lowest key code of 8 and 7 symbols
  // per key, index 30 belongs to key 8 + 30 / 7 = 12. The column is dropped, so for a symbol that
  // needs Shift the caller must hold Shift down itself.
  for (int i = 0; i < count; ++i)
    if (syms[i] == keysym) return static_cast<uint8_t>(setup->min_keycode + i / per);
  throw std::runtime_error("no key for the key symbol " + std::to_string(keysym));
}

// The key is looked up before anything is sent, so an unknown symbol throws with no key pressed.
void XDesktop::PressKey(uint32_t keysym) { Fake(XCB_KEY_PRESS, KeyCode(keysym)); }

void XDesktop::ReleaseKey(uint32_t keysym) { Fake(XCB_KEY_RELEASE, KeyCode(keysym)); }

void XDesktop::Key(uint32_t keysym) {
  PressKey(keysym);
  ReleaseKey(keysym);
}

bool XDesktop::Viewable(uint32_t window) const {
  const auto attributes = Own(xcb_get_window_attributes_reply(
      connection_, xcb_get_window_attributes(connection_, window), nullptr));
  // Viewable means that the window and all its ancestors are mapped. A window that is gone gives
  // no reply and counts as not viewable.
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

ScreenRect XDesktop::Geometry(uint32_t window) const {
  const auto geometry =
      Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  // A window's own x and y are relative to its parent, which may be a frame, so the place comes
  // from translating its origin to the root window.
  const auto place = Own(xcb_translate_coordinates_reply(
      connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
  if (!geometry || !place) return {};
  return {place->dst_x, place->dst_y, geometry->width, geometry->height};
}

uint32_t XDesktop::TopLevelOf(uint32_t window) const {
  for (;;) {
    const auto tree =
        Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    // Climbs to the child of the root window, which is the frame if the window manager has put the
    // window into one, else the window itself. A failed query returns the last window reached.
    if (!tree || tree->parent == root_ || tree->parent == XCB_WINDOW_NONE) return window;
    window = tree->parent;
  }
}

ScreenRect XDesktop::FrameGeometry(uint32_t window) const { return Geometry(TopLevelOf(window)); }

std::vector<ScreenRect> XDesktop::Popups() const {
  std::vector<ScreenRect> popups;
  const auto tree =
      Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
  if (!tree) return popups;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  // The children come in stacking order from the bottom up, so the last popup in the result is the
  // topmost.
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    const auto attributes = Own(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
    // Menus and tooltips set override_redirect to bypass the window manager. A window that
    // vanished since the tree was read has no attributes and is passed over.
    if (!attributes || !attributes->override_redirect ||
        attributes->map_state != XCB_MAP_STATE_VIEWABLE)
      continue;
    // The window manager keeps a window of its own out of sight.
    const ScreenRect r = Geometry(children[i]);
    if (r.Right() > 0 && r.Bottom() > 0) popups.push_back(r);
  }
  return popups;
}

}  // namespace quorix::testing

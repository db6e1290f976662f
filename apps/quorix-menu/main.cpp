// quorix-menu: opens a Quorix program as the suite's menu does. See menu_command_line.h for its
// command line; the password comes from QZ_PASSWORD, --password-stdin or a prompt on the
// terminal, never from the command line.
#include <dlfcn.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "menu_command_line.h"
#include "platform/utf.h"
#include "platform/workstation.h"
#include "session/hand_offs.h"

namespace {

using LoadW = uintptr_t (*)(const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                            const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                            const char16_t*);
using OpenFormW = uintptr_t (*)(const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                                const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                                const char16_t*, const char16_t*);
using Unload = void (*)();

// Assigning the same length writes zeros over the characters already held; clear() alone would
// only reset the length. The order matters, since size() is 0 once the string is cleared.
void Wipe(std::string& s) {
  s.assign(s.size(), '\0');
  s.clear();
}

// The same for the UTF-16 copy that main() makes of the password for the plug-in call.
void Wipe(std::u16string& s) {
  s.assign(s.size(), u'\0');
  s.clear();
}

// Reads one line of the terminal without echo.
bool ReadHidden(std::string& out) {
  // With stdin piped or redirected there is nobody to prompt, so this fails and such input is read
  // only under --password-stdin.
  if (!::isatty(STDIN_FILENO)) return false;
  std::fprintf(stderr, "Password: ");
  termios old{};
  ::tcgetattr(STDIN_FILENO, &old);
  termios quiet = old;
  // Only ECHO is dropped, so line editing such as backspace keeps working. The settings saved in
  // old go back right after the read, whether it succeeded or not.
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  const bool ok = static_cast<bool>(std::getline(std::cin, out));
  ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
  // The Enter key was not echoed either, so later messages need this to start on a line of their
  // own.
  std::fprintf(stderr, "\n");
  return ok;
}

bool ReadPassword(const quorix::menu::MenuOptions& options, std::string& password) {
  // The environment wins over stdin and the prompt. A variable that is set but empty still counts
  // and gives an empty password.
  if (const char* env = std::getenv("QZ_PASSWORD")) {
    password = env;
    ::unsetenv("QZ_PASSWORD");  // the program opened does not need it there
    return true;
  }
  if (options.passwordStdin) {
    if (!std::getline(std::cin, password)) return false;
    // getline() drops only the line feed, so a line ending in CRLF would leave a carriage return
    // as the last character of the password.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return true;
  }
  return ReadHidden(password);
}

// Resolves the running executable through /proc, so the plug-in is found whatever the working
// directory or argv[0]. An empty path means the link could not be read.
std::filesystem::path SelfDirectory() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

// Tries the candidates in order and returns the first that loads. An explicit --plugin is the sole
// candidate, with no fallback. For a menu in /opt/q/bin the first default is
// /opt/q/bin/../lib/libQZelmi.so.
void* OpenPlugin(const quorix::menu::MenuOptions& o, std::string& error) {
  const std::string file = "lib" + o.program + ".so";
  std::vector<std::string> candidates;
  if (!o.plugin.empty()) {
    candidates.push_back(o.plugin);
  } else {
    const auto dir = SelfDirectory();
    if (!dir.empty()) {
      candidates.push_back((dir / ".." / "lib" / file).string());
#ifdef QUORIX_LIBDIR_FROM_BINDIR
      candidates.push_back((dir / QUORIX_LIBDIR_FROM_BINDIR / file).string());
#endif
      candidates.push_back((dir / file).string());
    }
    candidates.push_back(file);  // the library path
  }
  for (const std::string& c : candidates) {
    // A missing path is skipped so that its dlopen() message does not replace the reason a present
    // library failed to load. A bare name has no slash and goes to the loader's own search.
    if (c.find('/') != std::string::npos && !std::filesystem::exists(c)) continue;
    // RTLD_NOW makes unresolved symbols fail here, with a message, and not in the middle of a
    // later call.
    if (void* h = ::dlopen(c.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
    error = ::dlerror();
  }
  if (error.empty()) error = "cannot find " + file;
  return nullptr;
}

// The menu's build time, as the client date-time of the launch.
std::string BuildTime() {
  // The time is the modification time of the executable file, in local time. If stat() fails the
  // text is empty and the caller sends just the version and its semicolon.
  struct stat st {};
  if (::stat("/proc/self/exe", &st) != 0) return {};
  const std::time_t t = st.st_mtime;
  std::tm tm{};
  ::localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorix::menu;
  using quorix::ClearHandOffs;
  using quorix::WriteHandOffs;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParsedCommandLine parsed = ParseMenuCommandLine(args, quorix::OsUserName());
  if (parsed.message) {
    std::fprintf(parsed.exitCode == 0 ? stdout : stderr, "%s\n", parsed.message->c_str());
    return parsed.exitCode;
  }
  // This must come before the password is read: execv() keeps the environment and stdin, so the
  // second run still finds QZ_PASSWORD or the unread line there.
  if (parsed.relaunch) {
    // Run again with the host layout, so the program finds the mode and profile in place.
    std::vector<std::string> line{argv[0]};
    line.insert(line.end(), parsed.relaunch->begin(), parsed.relaunch->end());
    std::vector<char*> cargv;
    for (std::string& a : line) cargv.push_back(a.data());
    // execv() needs the closing null pointer. The other entries point into the strings of line,
    // which must not change from here on.
    cargv.push_back(nullptr);
    ::execv("/proc/self/exe", cargv.data());
    // Reached only if execv() failed, because on success it does not return.
    std::perror("quorix-menu: cannot run itself again");
    return 1;
  }
  const MenuOptions& o = parsed.options;

  // A variable that is set but empty counts as not set, so DISPLAY= means no display.
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  const bool hasDisplay = set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
  std::string picture;
  if (!o.png.empty()) {
    // The window draws itself into the picture and closes; no one is there to answer a
    // question, and without a display it draws offscreen.
    std::error_code ec;
    picture = std::filesystem::absolute(o.png, ec).string();
    // An older picture is removed first, so the check at the end cannot mistake it for one drawn
    // by this run.
    std::filesystem::remove(picture, ec);
    ::setenv("QUORIX_UNATTENDED", "1", 1);
    ::setenv(o.form.empty() ? "QUORIX_PANEL_SCREENSHOT" : "QUORIX_FORM_SCREENSHOT", picture.c_str(),
             1);
    // A platform the user chose in QT_QPA_PLATFORM makes hasDisplay true and is therefore kept.
    if (!hasDisplay) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  } else if (!hasDisplay) {
    std::fprintf(stderr,
                 "quorix-menu: there is no display (DISPLAY is not set): run it on a desktop, "
                 "or give --png FILE to render the window to a picture\n");
    return 2;
  }
  std::string password;
  if (!ReadPassword(o, password)) {
    std::fprintf(stderr, "quorix-menu: no password (set QZ_PASSWORD or use --password-stdin)\n");
    return 2;
  }
  if (!o.database.empty()) ::setenv("QUORIX_DB", o.database.c_str(), 1);

  std::string error;
  void* plugin = OpenPlugin(o, error);
  if (!plugin) {
    std::fprintf(stderr, "quorix-menu: %s\n", error.c_str());
    return 1;
  }
  auto load = reinterpret_cast<LoadW>(::dlsym(plugin, "QOpLoadDllW"));
  auto openForm = reinterpret_cast<OpenFormW>(::dlsym(plugin, "QOpOpenFormW"));
  auto unload = reinterpret_cast<Unload>(::dlsym(plugin, "QOpUnLoadDll"));
  // QOpOpenFormW is left out of this test, as it is needed only with --form and is checked
  // separately below.
  if (!load || !unload) {
    std::fprintf(stderr, "quorix-menu: lib%s.so lacks QOpLoadDllW or QOpUnLoadDll\n",
                 o.program.c_str());
    return 1;
  }
  if (!o.form.empty() && !openForm) {
    std::fprintf(stderr, "quorix-menu: lib%s.so lacks QOpOpenFormW\n", o.program.c_str());
    return 1;
  }

  // Handle 0 goes into the launch text when --no-handoff is given.
  int32_t handle = 0;
  if (!o.noHandOff) {
    try {
      // Written only after the plug-in and its entry points are known to be there, so the earlier
      // error returns have no hand-offs to clear.
      handle = WriteHandOffs(o.program, o.user);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quorix-menu: %s\n", e.what());
      return 1;
    }
  }
  const auto w = [](const std::string& s) { return quorix::Utf8ToUtf16(s); };
  std::u16string secret = w(password);
  Wipe(password);
  // The order is that of the LoadW parameters, with the password at index 5. The array owns the
  // text behind the pointers passed below, so it must outlive the call.
  std::u16string a[9] = {w(o.program),
                         w(o.kind),
                         w(o.session),
                         w(o.server),
                         w(o.user),
                         std::move(secret),
                         w(LaunchTextOf(o, handle)),
                         w(o.criteria),
                         w("0.1.0;" + BuildTime())};
  uintptr_t window = 0;
  if (o.form.empty()) {
    window = load(a[0].c_str(), a[1].c_str(), a[2].c_str(), a[3].c_str(), a[4].c_str(),
                  a[5].c_str(), a[6].c_str(), a[7].c_str(), a[8].c_str());
  } else {
    const std::u16string form = w(o.form);
    // The form name goes in front and the nine launch arguments follow in the same order.
    window = openForm(form.c_str(), a[0].c_str(), a[1].c_str(), a[2].c_str(), a[3].c_str(),
                      a[4].c_str(), a[5].c_str(), a[6].c_str(), a[7].c_str(), a[8].c_str());
  }
  Wipe(a[5]);
  unload();
  if (!o.noHandOff) {
    try {
      ClearHandOffs(o.program);
    } catch (const std::exception& e) {
      // A failure to clear is only reported; the exit code still depends on the window and the
      // picture.
      std::fprintf(stderr, "quorix-menu: %s\n", e.what());
    }
  }
  // The program answers the handle of its window, and 0 when it never opened one: the login
  // failed, the server could not be reached or trusted, or the launch was refused.
  if (window == 0) {
    std::fprintf(stderr, "quorix-menu: %s ended without opening its window\n", o.program.c_str());
    return 1;
  }
  if (!picture.empty()) {
    std::error_code ec;
    // A window handle alone does not prove that the picture was written, so the run succeeds only
    // if the file exists.
    if (!std::filesystem::is_regular_file(picture, ec)) {
      std::fprintf(stderr, "quorix-menu: the window did not draw %s\n", picture.c_str());
      return 1;
    }
  }
  return 0;
}

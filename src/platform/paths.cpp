#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/text.h"

namespace quorix {
namespace {

// An unset variable and an empty one look the same to callers, and both lead to the fallback.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? std::string() : std::string(v);
}

// An absolute path from the environment, or empty.
std::filesystem::path AbsoluteEnv(const char* name) {
  const std::filesystem::path p = Env(name);
  // A relative value counts as unset, so the result does not hang on the working directory.
  return p.is_absolute() ? p : std::filesystem::path();
}

}  // namespace

std::filesystem::path HomeDir() {
  const std::string home = Env("HOME");
  if (!home.empty()) return home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  // The call can succeed without finding an entry, hence the test of `found`. Its strings lie in
  // `buf`, and the returned path copies them before `buf` goes.
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr)
    return found->pw_dir;
  return "/";
}

std::filesystem::path QuorixHome() {
  const std::string explicit_home = Env("QUORIX_HOME");
  // Taken as it stands, even when relative, unlike the XDG variable below.
  if (!explicit_home.empty()) return explicit_home;
  std::filesystem::path data = AbsoluteEnv("XDG_DATA_HOME");
  if (data.empty()) data = HomeDir() / ".local" / "share";
  return data / "quorix";
}

std::filesystem::path VersionDir() { return QuorixHome() / "Version"; }

std::filesystem::path TextosIniPath() {
  const std::filesystem::path lower = VersionDir() / "textos.ini";
  const std::filesystem::path capital = VersionDir() / "Textos.ini";
  std::error_code ec;
  if (!std::filesystem::exists(lower, ec) && std::filesystem::exists(capital, ec)) return capital;
  return lower;
}
std::filesystem::path ConsultasDir() { return QuorixHome() / "Consultas"; }
std::filesystem::path QdbLocalDir() { return QuorixHome() / "qdblocal"; }
std::filesystem::path AyudaDir() { return QuorixHome() / "Ayuda"; }

std::filesystem::path HelpIniPath() {
  const std::filesystem::path own = VersionDir() / "help.ini";
  std::error_code ec;
  if (std::filesystem::exists(own, ec)) return own;
  return std::filesystem::path(QUORIX_INSTALLED_DATA_DIR) / "Version" / "help.ini";
}
std::filesystem::path RegistryPath() { return QuorixHome() / "registry.ini"; }

void EnsureQuorixHome() {
  for (const auto& dir : {VersionDir(), ConsultasDir(), QdbLocalDir(), AyudaDir()}) {
    std::error_code ec;
    // Creates missing parents too, QuorixHome among them, and accepts folders that already exist.
    // The first failure throws and leaves the remaining folders uncreated.
    std::filesystem::create_directories(dir, ec);
    if (ec) throw Error("Cannot create folder '" + dir.string() + "': " + ec.message());
  }
}

namespace {

// A folder of the XDG user directories: $KEY, else KEY of $XDG_CONFIG_HOME/user-dirs.dirs
// (default ~/.config), else `fallback` under the home folder.
std::filesystem::path UserDir(const std::string& key, const std::string& fallback) {
  const std::filesystem::path direct = AbsoluteEnv(key.c_str());
  if (!direct.empty()) return direct;
  const std::filesystem::path home = HomeDir();
  std::filesystem::path config = AbsoluteEnv("XDG_CONFIG_HOME");
  if (config.empty()) config = home / ".config";
  // Lines look like: XDG_DESKTOP_DIR="$HOME/Escritorio"
  if (const auto text = ReadFileIfExists(config / "user-dirs.dirs")) {
    size_t start = 0;
    while (start < text->size()) {
      size_t end = text->find('\n', start);
      if (end == std::string::npos) end = text->size();
      const std::string line = Trim(std::string_view(*text).substr(start, end - start));
      start = end + 1;
      const std::string prefix = key + "=";
      if (line.compare(0, prefix.size(), prefix) != 0) continue;
      std::string value = line.substr(prefix.size());
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      if (value.compare(0, 5, "$HOME") == 0) return home.string() + value.substr(5);
      if (std::filesystem::path(value).is_absolute()) return value;
    }
  }
  return fallback.empty() ? home : home / fallback;
}

}  // namespace

std::filesystem::path DesktopDir() { return UserDir("XDG_DESKTOP_DIR", "Desktop"); }

std::filesystem::path DocumentsDir() { return UserDir("XDG_DOCUMENTS_DIR", ""); }

}  // namespace quorix

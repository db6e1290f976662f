#include "server/server_settings.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/error.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

int ToInt(const std::string& key, const std::string& value) {
  try {
    size_t used = 0;
    const int n = std::stoi(value, &used);
    if (used == value.size() && n >= 0) return n;
  } catch (const std::exception&) {
  }
  throw Error("Valor inválido para " + key + " en la configuración del servidor: " + value);
}

}  // namespace

std::string DefaultSettingsPath() {
  if (const char* p = std::getenv("QUORIX_SERVER_SETTINGS"); p && *p) return p;
  if (const char* home = std::getenv("QUORIX_HOME"); home && *home) return std::string(home) + "/appserver.ini";
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/quorix/appserver.ini";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/.local/share/quorix/appserver.ini";
}

ServerSettings LoadServerSettings(const std::string& path) {
  ServerSettings s;
  s.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  std::ifstream in(path);
  if (!in) return s;
  std::string line;
  while (std::getline(in, line)) {
    line = sqltext::Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = sqltext::Trim(line.substr(0, eq));
    const std::string value = sqltext::Trim(line.substr(eq + 1));
    if (key == "mailbox_key") {
      s.mailboxKey = KeyFromHex(value);
    } else if (key == "failed_login_delay_ms") {
      s.failedLoginDelayMs = ToInt(key, value);
    } else if (key == "failed_login_max_delay_ms") {
      s.failedLoginMaxDelayMs = ToInt(key, value);
    } else if (key == "session_idle_minutes") {
      s.sessionIdleMinutes = ToInt(key, value);
    } else if (key == "connections") {
      s.connections = std::max(1, ToInt(key, value));
    } else if (key == "statement_timeout_ms") {
      s.statementTimeoutMs = ToInt(key, value);
    } else if (key == "workers") {
      s.workers = std::max(2, ToInt(key, value));
    } else if (key == "connections_per_address") {
      s.connectionsPerAddress = std::max(1, ToInt(key, value));
    } else if (key == "client_password") {
      s.clientPassword = value;
    } else if (key == "as_of") {
      TDateTime t;
      if (!sqltext::ParseDateTime(value, t)) throw Error("Fecha inválida para as_of: " + value);
      s.asOf = t;
    } else if (key == "require_hand_off") {
      s.requireHandOff = sqltext::EqualsNoCase(value, "yes") || value == "1" || sqltext::EqualsNoCase(value, "true");
    } else if (key == "password_hash_cost") {
      s.hashCost = sqltext::EqualsNoCase(value, "minimal") ? HashCost::Minimal : HashCost::Interactive;
    }
  }
  return s;
}

ServerSettings EnsureMailboxKey(const std::string& path) {
  ServerSettings s = LoadServerSettings(path);
  if (s.mailboxKey) return s;
  const SecretKey key = NewSecretKey();
  std::error_code ec;
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  const bool existed = std::filesystem::exists(p);
  {
    std::ofstream out(path, std::ios::app);
    if (!out) throw Error("No se pudo escribir la configuración del servidor " + path);
    if (!existed) out << "[server]\n";
    out << "# key of the sealed mailbox passwords; keep it secret and keep it with the database\n";
    out << "mailbox_key = " << KeyToHex(key) << "\n";
  }
  ::chmod(path.c_str(), 0600);
  s.mailboxKey = key;
  return s;
}

}  // namespace quorix

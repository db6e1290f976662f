#include "server/server_settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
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

bool ToBool(const std::string& key, const std::string& value) {
  for (const char* yes : {"yes", "true", "1"})
    if (sqltext::EqualsNoCase(value, yes)) return true;
  for (const char* no : {"no", "false", "0"})
    if (sqltext::EqualsNoCase(value, no)) return false;
  throw Error("Valor inválido para " + key + " en la configuración del servidor: " + value +
              " (yes o no)");
}

// True for a program run from the folder it was installed to, which then reads the system file.
bool RunsInstalled() {
#ifdef QUORIX_INSTALL_BINDIR
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return !ec && exe.parent_path() == std::filesystem::path(QUORIX_INSTALL_BINDIR);
#else
  return false;
#endif
}

}  // namespace

ListenAddress ParseListenAddress(const std::string& text, const std::string& setting) {
  const size_t colon = text.rfind(':');
  ListenAddress a;
  if (colon != std::string::npos) {
    a.host = text.substr(0, colon);
    if (a.host.size() > 2 && a.host.front() == '[' && a.host.back() == ']')
      a.host = a.host.substr(1, a.host.size() - 2);
    const std::string port = text.substr(colon + 1);
    try {
      size_t used = 0;
      a.port = std::stoi(port, &used);
      if (used != port.size()) a.port = -1;
    } catch (const std::exception&) {
      a.port = -1;
    }
  }
  if (colon == std::string::npos || a.host.empty() || a.port < 0 || a.port > 65535)
    throw Error("Valor inválido para " + setting + ": " + text +
                " (HOST:PUERTO, como 127.0.0.1:8211)");
  return a;
}

std::string DefaultSettingsPath() {
  if (const char* p = std::getenv("QUORIX_SERVER_SETTINGS"); p && *p) return p;
  if (const char* home = std::getenv("QUORIX_HOME"); home && *home)
    return std::string(home) + "/appserver.ini";
#ifdef QUORIX_SYSTEM_SETTINGS
  if (RunsInstalled()) return QUORIX_SYSTEM_SETTINGS;
#endif
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/quorix/appserver.ini";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/.local/share/quorix/appserver.ini";
}

namespace {

void ReadSetting(ServerSettings& s, const std::string& key, const std::string& value) {
  if (key == "mailbox_key") {
    try {
      s.mailboxKey = KeyFromHex(value);
    } catch (const Error& e) {
      throw Error(key + ": " + e.what());
    }
  } else if (key == "failed_login_delay_ms") {
    s.failedLoginDelayMs = ToInt(key, value);
  } else if (key == "failed_login_max_delay_ms") {
    s.failedLoginMaxDelayMs = ToInt(key, value);
  } else if (key == "session_idle_minutes") {
    s.sessionIdleMinutes = ToInt(key, value);
  } else if (key == "connections") {
    s.connections = std::max(1, ToInt(key, value));
  } else if (key == "client_connections") {
    s.clientConnections = std::max(1, ToInt(key, value));
  } else if (key == "statements_per_user") {
    s.statementsPerUser = std::max(1, ToInt(key, value));
  } else if (key == "tls_handshake_seconds") {
    s.tlsHandshakeSeconds = std::max(1, ToInt(key, value));
  } else if (key == "request_memory_mb") {
    s.requestMemoryMb = std::max(1, ToInt(key, value));
  } else if (key == "all_requests_memory_mb") {
    s.allRequestsMemoryMb = std::max(1, ToInt(key, value));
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
    s.requireHandOff = ToBool(key, value);
  } else if (key == "password_hash_cost") {
    if (!sqltext::EqualsNoCase(value, "minimal") && !sqltext::EqualsNoCase(value, "interactive"))
      throw Error("Valor inválido para " + key + " en la configuración del servidor: " + value +
                  " (interactive o minimal)");
    s.hashCost =
        sqltext::EqualsNoCase(value, "minimal") ? HashCost::Minimal : HashCost::Interactive;
  } else if (key == "database") {
    if (value.empty()) throw Error("Falta el valor de database en la configuración del servidor");
    s.database = value;
  } else if (key == "listen") {
    ParseListenAddress(value, key);
    s.listen = value;
  } else if (key == "tls_cert") {
    s.tlsCert = value;
  } else if (key == "tls_key") {
    s.tlsKey = value;
  } else if (key == "log_level") {
    s.logLevel = ParseLogLevel(value);
  } else if (key == "slow_request_ms") {
    s.slowRequestMs = ToInt(key, value);
  } else {
    throw Error("Clave desconocida en la configuración del servidor: " + key);
  }
}

}  // namespace

ServerSettings LoadServerSettings(const std::string& path) {
  ServerSettings s;
  s.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  std::ifstream in(path);
  if (std::error_code ec; std::filesystem::is_directory(path, ec))
    throw Error("La configuración del servidor " + path + " es una carpeta");
  if (!in) {
    // Only a missing file gives the defaults; one that cannot be read must not go unnoticed.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec) return s;
    throw Error("No se puede leer la configuración del servidor " + path + ": " +
                std::strerror(errno));
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line = sqltext::Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos)
      throw Error(path + ":" + std::to_string(number) + ": se esperaba clave = valor");
    const std::string key = sqltext::Trim(line.substr(0, eq));
    const std::string value = sqltext::Trim(line.substr(eq + 1));
    try {
      ReadSetting(s, key, value);
    } catch (const Error& e) {
      throw Error(path + ":" + std::to_string(number) + ": " + e.what());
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

/*
 * Turns the server's ini-style text into a ServerSettings value and finds which file to read.
 * LoadServerSettings passes each key and value that ReadKeyValueFile finds to ReadSetting, which
 * checks the value and stores it in its field. It then settles the state folder and reads the keys
 * file there, so the settings come first and the keys file only fills gaps. EnsureMailboxKey
 * builds on that load and appends a new key when neither file gave one. Problems surface as Error,
 * and ReadKeyValueFile adds the file and line to those raised while a line is handled.
 */
#include "server/server_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

// Accepts only a whole non-negative number. std::stoi stops at the first character it cannot use,
// so "12x" gives 12 with used = 2 against a size of 3 and is refused. Text without digits and
// numbers too large for int make stoi throw, and these end in the same Error.
int ToInt(const std::string& key, const std::string& value) {
  try {
    size_t used = 0;
    const int n = std::stoi(value, &used);
    if (used == value.size() && n >= 0) return n;
  } catch (const std::exception&) {
  }
  throw Error("Valor inválido para " + key + " en la configuración del servidor: " + value);
}

// Case does not matter, so "Yes" and "TRUE" are true. Any other word, "on" or an empty value
// included, throws instead of counting as false.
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
  // /proc/self/exe links to the running executable. Its folder must equal the configured one
  // exactly, and a link that cannot be read counts as not installed.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return !ec && exe.parent_path() == std::filesystem::path(QUORIX_INSTALL_BINDIR);
#else
  return false;
#endif
}

}  // namespace

ListenAddress ParseListenAddress(const std::string& text, const std::string& setting) {
  // The last colon separates the port, because an IPv6 host has colons of its own: "[::1]:8211"
  // splits into "[::1]" and "8211", and the host then loses its brackets.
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
      // A port of -1 marks text that is not entirely a number, such as "80x", so the single check
      // below reports every kind of bad address with one message.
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

TDateTime ParseAsOf(const std::string& text) {
  TDateTime t;
  // The ISO form is tried first; only text it rejects goes to the system's date format.
  if (!sqltext::ParseDateTime(text, t)) t = ParseDateTime(text);
  return t;
}

std::string DefaultSettingsPath() {
  // An installed program reads the system's file unless the environment names another.
#ifdef QUORIX_SYSTEM_SETTINGS
  const char* named = std::getenv("QUORIX_SERVER_SETTINGS");
  const char* home = std::getenv("QUORIX_HOME");
  // A variable that is set but empty counts as unset. QUORIX_HOME matters here too: a user who
  // names a home gets the file of that home, even from an installed program.
  if ((!named || !*named) && (!home || !*home) && RunsInstalled()) return QUORIX_SYSTEM_SETTINGS;
#endif
  return LocalSettingsPath();
}

std::string LocalSettingsPath() {
  if (const char* p = std::getenv("QUORIX_SERVER_SETTINGS"); p && *p) return p;
  return (QuorixHome() / "appserver.ini").string();
}

namespace {

// Each key overwrites its field, so when a key is repeated in a file the last line wins. Where a
// minimum is applied with std::max, ToInt has already refused negative numbers: "connections = 0"
// becomes 1, while "connections = -1" throws.
void ReadSetting(ServerSettings& s, const std::string& key, const std::string& value) {
  if (key == "mailbox_key") {
    try {
      s.mailboxKey = KeyFromHex(value);
    } catch (const Error& e) {
      // The key's name is put in front because ReadKeyValueFile adds only the file and line.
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
  } else if (key == "stop_grace_seconds") {
    s.stopGraceSeconds = std::max(0, ToInt(key, value));
  } else if (key == "tls_handshake_seconds") {
    s.tlsHandshakeSeconds = std::max(1, ToInt(key, value));
  } else if (key == "request_memory_mb") {
    s.requestMemoryMb = std::max(1, ToInt(key, value));
  } else if (key == "all_requests_memory_mb") {
    s.allRequestsMemoryMb = std::max(1, ToInt(key, value));
  } else if (key == "statement_timeout_ms") {
    s.statementTimeoutMs = ToInt(key, value);
  } else if (key == "workers") {
    // Values 0 and 1 are both raised to 2, the smallest number of workers accepted.
    s.workers = std::max(2, ToInt(key, value));
  } else if (key == "connections_per_address") {
    s.connectionsPerAddress = std::max(1, ToInt(key, value));
  } else if (key == "client_password") {
    s.clientPassword = value;
  } else if (key == "state_dir") {
    // An empty stateDir is how LoadServerSettings recognises that the key was not given, so an
    // empty value is refused here rather than quietly becoming the default folder.
    if (value.empty()) throw Error("Falta el valor de state_dir en la configuración del servidor");
    s.stateDir = value;
  } else if (key == "as_of") {
    TDateTime t;
    // Only the ISO form is accepted in the file; the fallback to the system's date format belongs
    // to ParseAsOf.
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
    // Parsed only to reject a bad address while the file and line are still known. The result is
    // dropped and the text itself is kept.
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
  } else if (key == "mail_host") {
    s.mail.host = value;
  } else if (key == "mail_port") {
    s.mail.port = ToInt(key, value);
  } else if (key == "mail_tls") {
    // Compared exactly, unlike the yes/no and password_hash_cost values: "STARTTLS" is refused.
    if (value != "starttls" && value != "implicit" && value != "none")
      throw Error("Valor inválido para " + key + " en la configuración del servidor: " + value +
                  " (starttls, implicit o none)");
    s.mail.tls = value;
  } else if (key == "mail_ca_file") {
    s.mail.caFile = value;
  } else if (key == "mail_from") {
    s.mail.from = value;
  } else if (key == "mail_user") {
    s.mail.user = value;
  } else if (key == "mail_password") {
    // Refusing unsealed text here keeps a password typed in the clear from being taken into use.
    if (!IsSealed(value))
      throw Error("mail_password debe estar sellada (qz notify --seal-password), no en claro");
    s.mail.sealedPassword = value;
  } else if (key == "mail_web_address") {
    s.mail.webAddress = value;
  } else {
    // A misspelled key stops the load; otherwise its setting would silently keep the default.
    throw Error("Clave desconocida en la configuración del servidor: " + key);
  }
}

}  // namespace

namespace {

// Reads the key = value lines of `path` into `take(key, value)`; false when the file is missing.
// Throws Error naming the file and line of a malformed line or value, or when the file cannot be
// read.
bool ReadKeyValueFile(const std::string& path, const char* what,
                      const std::function<void(const std::string&, const std::string&)>& take) {
  // On Linux a stream can open a folder and then yield no lines, which would pass for an empty
  // file with every setting at its default.
  if (std::error_code ec; std::filesystem::is_directory(path, ec)) {
    std::string subject(what);
    // `what` starts with a lower-case article for use inside a sentence; here it opens one, so "la
    // configuración" becomes "La configuración".
    subject[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(subject[0])));
    throw Error(subject + " " + path + " es una carpeta");
  }
  std::ifstream in(path);
  if (!in) {
    // Only a missing file gives the defaults; one that cannot be read must not go unnoticed.
    std::error_code ec;
    // exists() leaves ec clear when the file is simply not there. A lookup that fails, for example
    // in a folder that may not be searched, sets ec and goes on to the throw.
    if (!std::filesystem::exists(path, ec) && !ec) return false;
    throw Error(std::string("No se puede leer ") + what + " " + path + ": " + std::strerror(errno));
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line = sqltext::Trim(line);
    // Headings are skipped like comments, so the section a key stands under has no effect.
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
    // The first '=' divides the line, so a value may contain more of them: "client_password = a=b"
    // gives "a=b". A comment after a value is not removed: "workers = 8 # note" passes "8 # note"
    // to ToInt, which refuses it.
    const size_t eq = line.find('=');
    if (eq == std::string::npos)
      throw Error(path + ":" + std::to_string(number) + ": se esperaba clave = valor");
    try {
      take(sqltext::Trim(line.substr(0, eq)), sqltext::Trim(line.substr(eq + 1)));
    } catch (const Error& e) {
      throw Error(path + ":" + std::to_string(number) + ": " + e.what());
    }
  }
  return true;
}

}  // namespace

// Expects the stateDir that LoadServerSettings has filled in; with an empty one the result would
// be relative to the working folder.
std::string KeysPath(const ServerSettings& settings) {
  return (std::filesystem::path(settings.stateDir) / "keys.ini").string();
}

ServerSettings LoadServerSettings(const std::string& path) {
  ServerSettings s;
  // Set before the file is read, so the returned settings can be used for waiting even when the
  // file is missing.
  s.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  ReadKeyValueFile(
      path, "la configuración del servidor",
      [&s](const std::string& key, const std::string& value) { ReadSetting(s, key, value); });
  if (s.stateDir.empty()) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare "appserver.ini" has no parent folder, so the state folder becomes "." and the keys
    // file "./keys.ini".
    s.stateDir = folder.empty() ? "." : folder.string();
  }
  // The keys the settings name win; the keys file fills in the others.
  const bool hadMailboxKey = s.mailboxKey.has_value();
  // Noted before the keys file is read, so that values it fills in do not count as coming from the
  // settings. An empty client_password in the settings counts as absent.
  const bool hadClientPassword = !s.clientPassword.empty();
  ReadKeyValueFile(KeysPath(s), "las llaves del servidor",
                   [&](const std::string& key, const std::string& value) {
                     if (key == "mailbox_key") {
                       // When the settings already hold a key, this one is skipped without being
                       // parsed.
                       if (!hadMailboxKey) ReadSetting(s, key, value);
                     } else if (key == "client_password") {
                       if (!hadClientPassword) s.clientPassword = value;
                     } else {
                       throw Error("Clave desconocida en las llaves del servidor: " + key);
                     }
                   });
  return s;
}

ServerSettings EnsureMailboxKey(const std::string& path) {
  ServerSettings s = LoadServerSettings(path);
  // An existing key must be kept: passwords sealed with it could not be opened with a new one.
  if (s.mailboxKey) return s;
  const SecretKey key = NewSecretKey();
  const std::string keys = KeysPath(s);
  std::error_code ec;
  // A failure here is not reported on its own; opening the file below then fails and gives the
  // reason.
  std::filesystem::create_directories(s.stateDir, ec);
  // Must be asked before open(), which creates the file. The answer decides on the heading line
  // and on the MakePrivateFile call.
  const bool existed = std::filesystem::exists(keys, ec);
  // Created private from the start: the key is never readable by others, not even for a moment.
  const int fd = ::open(keys.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    throw Error("No se pudieron escribir las llaves del servidor " + keys + ": " +
                std::strerror(errno));
  // Added at the end through O_APPEND, so a client_password already in the file stays.
  const std::string text =
      std::string(existed ? "" : "# Keys of this site; keep them secret and with the backups.\n") +
      "# key of the sealed mailbox passwords\nmailbox_key = " + KeyToHex(key) + "\n";
  // A short write counts as a failure too, since part of a key is of no use.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!written) throw Error("No se pudieron escribir las llaves del servidor " + keys);
  if (!existed) MakePrivateFile(keys);
  // Lets the caller use the new key without loading the files again.
  s.mailboxKey = key;
  return s;
}

}  // namespace quorix

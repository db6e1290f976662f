#pragma once
// The settings of the application server, read from an ini-style file ("key = value" lines
// under a "[server]" section). The mailbox key lives here and never in the database. An unknown
// key or a malformed value stops whoever reads the file with a message naming the key.

#include <functional>
#include <optional>
#include <string>

#include "platform/date_time.h"
#include "platform/log.h"
#include "server/secrets.h"

namespace quorix {

struct ServerSettings {
  // Key of the sealed mailbox passwords (key "mailbox_key", 64 hexadecimal digits).
  std::optional<SecretKey> mailboxKey;
  // Delay after a failed login, doubled for each further failure of the same user up to the
  // maximum (keys "failed_login_delay_ms", "failed_login_max_delay_ms").
  int failedLoginDelayMs = 1000;
  int failedLoginMaxDelayMs = 16000;
  // A session unused for this long ends (key "session_idle_minutes").
  int sessionIdleMinutes = 480;
  // Database connections kept open for the server's own work (key "connections"), and at most
  // for client statements (key "client_connections"), of which one user runs at most a few at
  // once (key "statements_per_user") and a session one.
  int connections = 4;
  int clientConnections = 16;
  int statementsPerUser = 3;
  // A client statement running longer than this is cancelled (key "statement_timeout_ms"; 0: no
  // limit).
  int statementTimeoutMs = 60000;
  // The network listener: threads serving connections (key "workers") and connections served at
  // once for one client address (key "connections_per_address"; offices behind one address
  // need more).
  int workers = 64;
  int connectionsPerAddress = 16;
  // On SIGTERM the requests being answered get this long to finish before their statements are
  // cancelled (key "stop_grace_seconds"); the service's stop timeout allows for it.
  int stopGraceSeconds = 30;
  // The whole TLS handshake of a new connection (key "tls_handshake_seconds").
  int tlsHandshakeSeconds = 10;
  // The memory the decoded values of one request may take (key "request_memory_mb"), and of all
  // the requests being answered at once (key "all_requests_memory_mb").
  int requestMemoryMb = 128;
  int allRequestsMemoryMb = 512;
  // PostgreSQL: the password of the client login quorix_client (key "client_password"; empty
  // when the server reaches PostgreSQL without one, as over a trusted local socket).
  std::string clientPassword;
  // The server's state folder (key "state_dir"; default: the settings file's own folder). Its
  // file keys.ini (mode 0600) holds the keys of the site, mailbox_key and client_password, when
  // the settings do not: they are state, kept apart from the operator's configuration.
  std::string stateDir;
  // Fixes the server's clock (key "as_of", ISO date-time); also set by --as-of.
  std::optional<TDateTime> asOf;
  // Answer code 2 to every login, asking the client for the menu's launch hand-off (key
  // "require_hand_off", "yes"/"no").
  bool requireHandOff = false;
  // Cost of new password hashes ("interactive"; "minimal" for tests only).
  HashCost hashCost = HashCost::Interactive;
  // What qz serve and qz-appserver run with when the command line does not say: the database
  // (key "database": a SQLite path or a postgresql:// URL), the address to listen on ("listen",
  // HOST:PORT), the PEM certificate and key for TLS ("tls_cert", "tls_key"; both or neither).
  std::string database;
  std::string listen = "127.0.0.1:8211";
  std::string tlsCert;
  std::string tlsKey;
  // Server log lines above this level are dropped (key "log_level": error, warning, info, debug).
  LogLevel logLevel = LogLevel::Info;
  // A request that takes longer is logged as slow (key "slow_request_ms"; 0: never).
  int slowRequestMs = 2000;
  // The mail server of the subscriptions' mails (qz notify), keys "mail_…" (the file's
  // "[mail]" heading is only for the reader: every key of the file is read by its name):
  // mail_host, mail_port (0: the usual port of the TLS mode), mail_tls ("starttls", "implicit";
  // "none" only for a server on this machine), mail_ca_file (an extra authority to trust; the
  // certificate is always verified), mail_from (the sender's address), mail_user and
  // mail_password (sealed with the mailbox key by qz notify --seal-password, never in the clear),
  // and mail_web_address (the web pages' base address the mails link to, "https://host:8211").
  struct Mail {
    std::string host;
    int port = 0;
    std::string tls = "starttls";
    std::string caFile;
    std::string from;
    std::string user;
    std::string sealedPassword;
    std::string webAddress;
  } mail;
  // How the server waits after a failed login; tests replace it so that nothing sleeps.
  std::function<void(int milliseconds)> sleep;
};

struct ListenAddress {
  std::string host;  // without the brackets of an IPv6 address
  int port = 0;      // 0 picks a free port
};
// Reads HOST:PORT ("127.0.0.1:8211", "[::1]:8211", "0.0.0.0:0"). Throws Error naming `setting`.
ListenAddress ParseListenAddress(const std::string& text, const std::string& setting = "listen");

// The date-time of a server's --as-of: ISO text ("2024-12-15T09:00:00") or the system's date
// format. Throws Error for a text that is neither.
TDateTime ParseAsOf(const std::string& text);

// The settings file: $QUORIX_SERVER_SETTINGS, else $QUORIX_HOME/appserver.ini; else, for the
// installed programs, the system file (/etc/quorix/appserver.ini); else appserver.ini in the
// user's QUORIX_HOME as platform/paths.h resolves it.
std::string DefaultSettingsPath();
// The settings of a server run in-process on a local database (the bridge of the desktop and of
// qz --db): $QUORIX_SERVER_SETTINGS, else appserver.ini in the user's QUORIX_HOME; never the
// system file, which belongs to the service and which an ordinary user cannot read.
std::string LocalSettingsPath();
// Reads the file, then the keys file of its state folder for the keys the file lacks; a missing
// file gives the defaults. Throws Error for a malformed value or a file that cannot be read.
ServerSettings LoadServerSettings(const std::string& path);
// The keys file of the settings' state folder.
std::string KeysPath(const ServerSettings& settings);
// Makes sure the settings of `path` have a mailbox key: when neither the settings nor the keys
// file hold one, a new random key is added to the keys file (created with mode 0600, owned like
// its folder). The settings file itself is never written. Returns the settings. Throws Error when
// the keys file cannot be written.
ServerSettings EnsureMailboxKey(const std::string& path);

}  // namespace quorix

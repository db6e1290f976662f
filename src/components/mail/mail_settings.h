#pragma once
// The mail server of the installation: section "CORREO" of the texts file (textos.ini).

#include <filesystem>
#include <string>

namespace quorix {

class IniFile;

struct MailSettings {
  std::string host;                // "SERVIDOR"
  int port = 0;                    // "PORT"; 0 is the usual port of the chosen security
  bool useGmail = false;           // "USAGMAIL": read and not used
  bool useSsl = false;             // "USEASSL": TLS on the connection
  bool useLogin = false;           // "USEAEXCHANGE": log in with the sender's mailbox and password
  bool useStartTls = false;        // "USETLS": explicit TLS (STARTTLS) on a plain connection
  std::string caFile;              // "CAFILE": an extra certificate authority to trust
  int connectTimeoutSeconds = 30;  // "CONNECTTIMEOUT": connection, TLS, greeting and login
  int timeoutSeconds = 120;        // "TIMEOUT": the whole exchange

  // Implicit TLS ("smtps"): the connection starts with TLS. STARTTLS wins when both are asked.
  bool ImplicitTls() const { return useSsl && !useStartTls; }
  // The port the client connects to: the set one, else 465 for implicit TLS and 25 otherwise.
  int EffectivePort() const;
};

// The settings of section "CORREO"; flags are "S" (any case) or default "N"; missing or invalid
// numbers take their defaults.
MailSettings ReadMailSettings(const IniFile& ini);
// The same from the installation's texts file. Throws Error when it exists but cannot be read.
MailSettings ReadMailSettings();

}  // namespace quorix

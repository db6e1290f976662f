// qz notify [--db PATH|postgresql://...] [--settings FILE] [--as-of DATETIME] [--dry-run]
// qz notify --seal-password [--settings FILE]   (the password on stdin)
// Sends the summaries and alerts of the subscriptions that are due through the mail server of
// the settings' mail_… keys; --dry-run prints them instead and records nothing. --seal-password
// prints the mail_password line for the settings, sealed with the site's mailbox key.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "client_login.h"
#include "command_line.h"
#include "commands.h"
#include "components/mail/smtp_client.h"
#include "platform/error.h"
#include "platform/log.h"
#include "server/app_server.h"
#include "server/secrets.h"
#include "server/server_settings.h"
#include "web/notify_run.h"

namespace qz {

namespace {

// The owner the SMTP password is sealed for: no user of the system can open it as his own.
const char* const kMailOwner = "[mail]";

// The tls text becomes two switches: "none" turns both off, "starttls" turns both on, and other
// values leave useSsl on alone. A missing host or sender throws here, before Notify opens the
// application server, so a bad configuration stops the run with no mail sent.
quorix::MailSettings MailServer(const quorix::ServerSettings::Mail& m) {
  if (m.host.empty() || m.from.empty())
    throw quorix::Error("Faltan mail_host y mail_from en la configuración del servidor");
  if (m.tls == "none" && m.host != "127.0.0.1" && m.host != "localhost" && m.host != "::1")
    throw quorix::Error("mail_tls = none solo vale para un servidor de correo de esta máquina");
  quorix::MailSettings s;
  s.host = m.host;
  s.port = m.port;
  s.useSsl = m.tls != "none";
  s.useStartTls = m.tls == "starttls";
  // An empty user means no login. MailLogin follows the same rule and returns an empty password
  // for it.
  s.useLogin = !m.user.empty();
  s.caFile = m.caFile;
  return s;
}

// Opens the sealed password just before sending. Without a user it returns at once, so a server
// that needs no login needs neither a mailbox key nor mail_password.
quorix::SmtpLogin MailLogin(const quorix::ServerSettings& settings) {
  quorix::SmtpLogin login{settings.mail.user, ""};
  if (login.user.empty()) return login;
  // The key is optional in the settings, so it is checked here before the call below dereferences
  // it.
  if (settings.mail.sealedPassword.empty() || !settings.mailboxKey)
    throw quorix::Error("mail_user necesita mail_password, sellada con qz notify --seal-password");
  // The owner must be the same text that --seal-password sealed with. Changing kMailOwner would
  // leave the mail_password lines already in use unable to open.
  const std::optional<std::string> password =
      quorix::OpenSecret(*settings.mailboxKey, kMailOwner, settings.mail.sealedPassword);
  if (!password) throw quorix::Error("mail_password no abre con la llave de este sitio");
  login.password = *password;
  return login;
}

// Stands in for the SMTP sender on a dry run. It prints the plain text and leaves out the HTML
// body, on stdout, while the final counts go to stderr.
void PrintMail(const quorix::NotifyMail& mail) {
  std::printf("To: %s <%s>\nSubject: %s\n\n%s\n", mail.toName.c_str(), mail.to.c_str(),
              mail.content.subject.c_str(), mail.content.text.c_str());
}

}  // namespace

int Notify(const Args& args) {
  const char* usage =
      "usage: qz notify [--db PATH|postgresql://...] [--settings FILE] [--as-of DATETIME] "
      "[--dry-run] | qz notify --seal-password [--settings FILE] (password on stdin)";
  std::optional<std::string> db, asOf;
  std::string settingsPath = quorix::DefaultSettingsPath();
  bool dryRun = false, seal = false;
  CommandLine line("notify", usage);
  line.Option("--db", db);
  line.Option("--settings", settingsPath);
  line.Option("--as-of", asOf);
  line.Flag("--dry-run", dryRun);
  line.Flag("--seal-password", seal);
  line.Parse(args);
  if (!line.Operands().empty()) line.Refuse();

  // Sealing ends here, before the database checks, so it works on a site whose settings name no
  // database yet.
  if (seal) {
    const quorix::ServerSettings settings = quorix::EnsureMailboxKey(settingsPath);
    std::string password;
    // One line is read without its newline, so further input is ignored.
    std::getline(std::cin, password);
    if (password.empty()) throw quorix::Error("Falta la clave en la entrada");
    std::printf("mail_password = %s\n",
                quorix::SealSecret(*settings.mailboxKey, kMailOwner, password).c_str());
    return 0;
  }

  quorix::ServerSettings settings = quorix::LoadServerSettings(settingsPath);
  // Command line values replace the file's before the empty check, so --db alone is enough when
  // the settings name no database.
  if (db) settings.database = *db;
  if (asOf) settings.asOf = quorix::ParseAsOf(*asOf);
  if (settings.database.empty())
    throw quorix::Error("Falta la base de datos: indique --db o database en " + settingsPath);
  quorix::SetLogLevel(settings.logLevel);

  quorix::NotifyOptions options;
  options.webAddress = settings.mail.webAddress;
  options.record = !dryRun;
  quorix::NotifySend send = PrintMail;
  // The mail settings are checked only for a real run, so a dry run works before any mail server
  // is configured.
  if (!dryRun) {
    const quorix::MailSettings server = MailServer(settings.mail);
    const quorix::SmtpLogin login = MailLogin(settings);
    const quorix::MailAddress from{settings.mail.from, "Quorix"};
    // Server, login and sender are captured by value: they end with this block, while
    // RunNotifications calls the function later.
    send = [server, login, from](const quorix::NotifyMail& mail) {
      quorix::MailMessage m;
      m.from = from;
      m.to = {{mail.to, mail.toName}};
      m.subject = mail.content.subject;
      m.body = mail.content.text;
      m.htmlBody = mail.content.html;
      quorix::SendMail(server, login, m);
    };
  }
  quorix::ApplicationServer app(settings.database, settings);
  const quorix::NotifyCounts counts = quorix::RunNotifications(app, send, options);
  std::fprintf(stderr, "sent=%d quiet=%d skipped=%d failed=%d\n", counts.sent, counts.quiet,
               counts.skipped, counts.failed);
  // One failed mail is enough for exit status 2; quiet and skipped ones leave it at 0.
  return counts.failed ? 2 : 0;
}

}  // namespace qz

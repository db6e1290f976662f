#pragma once
// Sending a message to an SMTP server with libcurl: implicit TLS, STARTTLS or a plain
// connection as the settings say, the server's certificate and name always verified (against
// the system's authorities and the settings' extra one), login with the sender's mailbox and
// password when asked, connect and total timeouts. Nothing of the exchange is logged.

#include <string>

#include "components/mail/mail_message.h"
#include "components/mail/mail_settings.h"

namespace quorix {

// The mailbox login; the password is read only by the transfer and never shown.
struct SmtpLogin {
  std::string user;
  std::string password;
};

// Sends the message to every recipient. Throws SmtpConnectError when connecting, the TLS
// handshake, the greeting or the login fails (or times out), SmtpError when the server refuses
// the message or the exchange breaks off after that, Error when the extra authority file
// cannot be read or the message cannot be built.
void SendMail(const MailSettings& settings, const SmtpLogin& login, const MailMessage& message);

}  // namespace quorix

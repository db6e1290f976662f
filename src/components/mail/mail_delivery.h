#pragma once
// Sending on behalf of the session's user: his mailbox and its password (which the server opens
// only for his own session), the mailbox of another user, and the delivery with its failures
// told to the person.

#include <functional>
#include <optional>
#include <string>

#include "components/mail/mail_message.h"
#include "components/mail/mail_settings.h"
#include "components/mail/smtp_client.h"

namespace quorix {

class IAppServer;
class IPrompt;

using SendMailFunction =
    std::function<void(const MailSettings&, const SmtpLogin&, const MailMessage&)>;

struct MailSender {
  MailAddress address;  // the mailbox, with the user's name
  SmtpLogin login;
};

// The sender for `user` (" SELECT NOM_USUA, USU_MBOX, PAS_MBOX  FROM GN_USUAR ..." with trimmed
// values): nothing when he has no mailbox, or when the settings ask for a login and he has no
// password. Throws the server's Error.
std::optional<MailSender> ReadMailSender(IAppServer& server, const std::string& user,
                                         const MailSettings& settings);
// The trimmed mailbox of a user, "" when he has none. Throws the server's Error.
std::string ReadUserMailbox(IAppServer& server, const std::string& user);

// Builds the message and sends it. A connection failure is told in a plain message, a failure
// of the sending as "Error enviando correo electrónico. \r\n<kind>: <text>" in a box titled
// `caption`, any other failure (a file that cannot be read, a bad address) in a plain message.
// True when the message was sent.
bool DeliverMail(IPrompt& prompt, const std::string& caption, const SendMailFunction& send,
                 const MailSettings& settings, const SmtpLogin& login,
                 const std::function<MailMessage()>& build);

}  // namespace quorix

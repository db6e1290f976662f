#pragma once
// What the notes need of the session and of the desktop: the connection every dataset uses, the
// person (messages, questions, the file to attach), the desktop's handler for attached files,
// the client's clock and the mail server. The window fills it with the desktop's own; tests with
// scripted stand-ins.

#include <functional>
#include <optional>
#include <string>

#include "components/mail/mail_message.h"
#include "components/mail/mail_settings.h"
#include "components/mail/smtp_client.h"

namespace quorix {

class SDCOMConnection;
class IPrompt;
class IShell;
class IClock;

struct NotesServices {
  SDCOMConnection* connection = nullptr;
  IPrompt* prompt = nullptr;
  IShell* shell = nullptr;
  const IClock* clock = nullptr;
  // The file dialog: the chosen path, or nothing when the person cancels.
  std::function<std::optional<std::string>(const std::string& title, const std::string& start)> chooseFile;
  // The mail server's settings (the installation's texts file by default).
  std::function<MailSettings()> mailSettings = [] { return ReadMailSettings(); };
  std::function<void(const MailSettings&, const SmtpLogin&, const MailMessage&)> sendMail = SendMail;
};

}  // namespace quorix

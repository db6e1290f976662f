#pragma once
// What the notes need of the session and of the desktop: the connection every dataset uses, the
// person (messages, questions, the file dialog for attaching), the desktop's handler for
// attached files, the client's clock and the mail server. The window fills what is missing with
// the desktop's own; tests give scripted stand-ins.

#include <functional>
#include <optional>
#include <string>

#include "components/mail/mail_delivery.h"

namespace quorix {

class SDCOMConnection;
class IPrompt;
class IShell;
class IClock;
class IFileDialog;

struct NotesServices {
  SDCOMConnection* connection = nullptr;
  IPrompt* prompt = nullptr;
  IShell* shell = nullptr;
  const IClock* clock = nullptr;
  IFileDialog* fileDialog = nullptr;
  // The mail server's settings (the installation's texts file by default).
  std::function<MailSettings()> mailSettings = [] { return ReadMailSettings(); };
  SendMailFunction sendMail = SendMail;
};

}  // namespace quorix

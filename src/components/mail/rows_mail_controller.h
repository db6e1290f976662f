#pragma once
// RowsMailController: what the e-mail window of the helper library QOpCorreo decides: the rows
// of the form's main statement, the users who have a mailbox, and the sending of the rows (a
// CSV attachment and a short table) from the session user's mailbox to the chosen recipients.

#include <string>
#include <vector>

#include "components/mail/mail_delivery.h"
#include "data/data_packet.h"
#include "data/params.h"

namespace quorix {

class SDCOMConnection;
class IPrompt;

struct MailRecipient {
  std::string user;     // COD_USUA
  std::string name;     // NOM_USUA
  std::string mailbox;  // USU_MBOX
};

class RowsMailController {
 public:
  RowsMailController(
      SDCOMConnection& connection, IPrompt& prompt,
      std::function<MailSettings()> settings = [] { return ReadMailSettings(); },
      SendMailFunction send = SendMail);

  // Reads the rows of `commandText` (the form's main statement, its markers bound by `params`)
  // and the users with a mailbox. Throws the server's Error (a statement the server refuses, or
  // one whose markers `params` does not bind).
  void Load(const std::string& program, const std::string& commandText, const std::string& user,
            const std::vector<ParamValue>& params = {});
  const DataPacket& Rows() const { return rows_; }
  const std::vector<MailRecipient>& Recipients() const { return recipients_; }
  // The proposed subject: the program name.
  const std::string& Subject() const { return program_; }
  // The attachment's name: the program name (letters, digits, '-' and '_') and ".csv".
  std::string FileName() const;

  // Sends to the chosen recipients (indices into Recipients()) and the extra addresses (separated
  // by commas, semicolons or blanks). Nothing chosen, or a sender without mailbox, is told to the
  // person; failures are told as DeliverMail does. True when sent.
  bool Send(const std::vector<int>& chosen, const std::string& extra, const std::string& subject,
            const std::string& text);

 private:
  SDCOMConnection& connection_;
  IPrompt& prompt_;
  std::function<MailSettings()> settings_;
  SendMailFunction send_;
  std::string program_, user_;
  DataPacket rows_;
  std::vector<MailRecipient> recipients_;
};

}  // namespace quorix

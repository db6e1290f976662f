#pragma once
// What qz notify does: for each subscription that is due, the panel of its user in its company,
// online and with the rights he has now, limited to the subscription's codes; its summary, or its
// alerts (the rows whose status changed since the last alert, or that entered "R"), handed to
// `send`; and the record of the sending with the alert states it leaves, in one transaction.

#include <cstdint>
#include <functional>
#include <string>

#include "web/notify_mail.h"

namespace quorix {

class ApplicationServer;

struct NotifyMail {
  int64_t subscription = 0;
  std::string user;
  std::string to;  // the user's mailbox
  std::string toName;
  MailContent content;
};

// Sends the mail; throws whatever stops it (the mail is then sent again at the next run).
using NotifySend = std::function<void(const NotifyMail&)>;

struct NotifyOptions {
  std::string webAddress;  // the web pages' base address ("https://host:8211"; "" for no link)
  bool record = true;      // false for a dry run: nothing is written
};

struct NotifyCounts {
  int sent = 0;     // mails handed over
  int quiet = 0;    // due, with nothing to tell
  int skipped = 0;  // the user has no mailbox or no right to the company any more
  int failed = 0;   // to be sent again at the next run
};

// Runs every due subscription at the server's clock. A failure of one subscription is logged
// and leaves it due. Throws DatabaseError when the subscriptions cannot be read.
NotifyCounts RunNotifications(ApplicationServer& server, const NotifySend& send,
                              const NotifyOptions& options);

}  // namespace quorix

/*
 * Holds the rows and possible recipients of a mail between two steps: Load fetches both from the
 * server, and Send joins the choices and typed addresses into one recipient list, finds the sender
 * and leaves building and sending to DeliverMail. Load has to come first, because Send uses the
 * rows, user and program it stored. Settings and sender are read anew on each Send that has
 * recipients.
 */
#include "components/mail/rows_mail_controller.h"

#include "components/mail/rows_mail.h"
#include "data/dcom_connection.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/prompt.h"
#include "platform/text.h"

namespace quorix {

namespace {
constexpr const char* kCaption = "Correo Electrónico";
constexpr const char* kUsers =
    "SELECT COD_USUA, NOM_USUA, USU_MBOX FROM GN_USUAR WHERE USU_MBOX IS NOT NULL ORDER BY NOM_USUA";
}  // namespace

RowsMailController::RowsMailController(SDCOMConnection& connection, IPrompt& prompt,
                                       std::function<MailSettings()> settings,
                                       SendMailFunction send)
    : connection_(connection),
      prompt_(prompt),
      settings_(std::move(settings)),
      send_(std::move(send)) {}

void RowsMailController::Load(const std::string& program, const std::string& commandText,
                              const std::string& user, const std::vector<ParamValue>& params) {
  program_ = program;
  user_ = user;
  IAppServer& server = connection_.AppServer();
  rows_ = server.GetRecords("DtsPTemporal", commandText, params);
  recipients_.clear();
  for (const auto& row : server.GetRecords("DtsPTemporal", kUsers, {}).rows) {
    MailRecipient r{Trim(VarToStr(row[0])), Trim(VarToStr(row[1])), Trim(VarToStr(row[2]))};
    // The query drops only null mailboxes; one made of blanks is empty after Trim and is left out
    // here.
    if (!r.mailbox.empty()) recipients_.push_back(std::move(r));
  }
}

std::string RowsMailController::FileName() const {
  std::string name;
  for (unsigned char c : program_)
    if (std::isalnum(c) || c == '-' || c == '_') name += static_cast<char>(c);
  return (name.empty() ? std::string("registros") : name) + ".csv";
}

bool RowsMailController::Send(const std::vector<int>& chosen, const std::string& extra,
                              const std::string& subject, const std::string& text) {
  std::vector<MailAddress> to;
  for (int i : chosen)
    if (i >= 0 && static_cast<size_t>(i) < recipients_.size())
      to.push_back(
          {recipients_[static_cast<size_t>(i)].mailbox, recipients_[static_cast<size_t>(i)].name});
  std::string word;
  // The added blank closes the last word: "a; b" gives "a" at the semicolon, nothing at the blank
  // and "b" at the end. Words are taken as typed, and duplicates stay.
  for (char c : extra + " ") {
    if (c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!word.empty()) to.push_back({word, ""});
      word.clear();
    } else {
      word += c;
    }
  }
  if (to.empty()) {
    prompt_.ShowInfo("Seleccione al menos un destinatario.", kCaption);
    return false;
  }
  MailSettings settings;
  std::optional<MailSender> sender;
  try {
    settings = settings_();
    sender = ReadMailSender(connection_.AppServer(), user_, settings);
  } catch (const Error& e) {
    prompt_.ShowInfo(FailureText(e), kCaption);
    return false;
  }
  if (!sender) {
    prompt_.ShowInfo("El usuario no tiene configurado su buzón de correo.", kCaption);
    return false;
  }
  // The lambda refers to locals of this call, which works because DeliverMail runs it before
  // returning. An Error from RowsMail is thus told to the person as well.
  return DeliverMail(prompt_, kCaption, send_, settings, sender->login, [&] {
    return RowsMail(rows_, sender->address, to, subject, text, FileName());
  });
}

}  // namespace quorix

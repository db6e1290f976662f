/*
 * Looks up users' mailboxes through the application server and delivers a message built on demand.
 * The sender found by ReadMailSender supplies both the From address and the login that DeliverMail
 * hands to the send function. The lookups let the server's errors through, while DeliverMail turns
 * an Error into a message box and returns false.
 */
#include "components/mail/mail_delivery.h"

#include "components/mail/smtp_error.h"
#include "data/app_server.h"
#include "platform/failure_text.h"
#include "platform/prompt.h"
#include "platform/text.h"

namespace quorix {

namespace {
constexpr const char* kSender =
    " SELECT NOM_USUA, USU_MBOX, PAS_MBOX  FROM GN_USUAR  WHERE (UPPER (COD_USUA) = UPPER (:P_COD_USUA)) ";
constexpr const char* kMailbox = " select usu_mbox  from gn_usuar  where (cod_usua = :P_COD_USUA) ";
constexpr const char* kProvider = "DtsPTemporal";
}  // namespace

std::optional<MailSender> ReadMailSender(IAppServer& server, const std::string& user,
                                         const MailSettings& settings) {
  const DataPacket p =
      server.GetRecords(kProvider, kSender, {{"P_COD_USUA", FieldType::String, Variant(user)}});
  if (p.rows.empty()) return std::nullopt;
  MailSender s;
  s.address = {Trim(VarToStr(p.rows[0][1])), Trim(VarToStr(p.rows[0][0]))};
  s.login = {s.address.address, Trim(VarToStr(p.rows[0][2]))};
  // The password counts only when the settings ask for a login; otherwise a user with a mailbox
  // and an empty password is still a sender.
  if (s.address.address.empty() || (settings.useLogin && s.login.password.empty()))
    return std::nullopt;
  return s;
}

std::string ReadUserMailbox(IAppServer& server, const std::string& user) {
  const DataPacket p =
      server.GetRecords(kProvider, kMailbox, {{"P_COD_USUA", FieldType::String, Variant(user)}});
  return p.rows.empty() ? std::string() : Trim(VarToStr(p.rows[0][0]));
}

bool DeliverMail(IPrompt& prompt, const std::string& caption, const SendMailFunction& send,
                 const MailSettings& settings, const SmtpLogin& login,
                 const std::function<MailMessage()>& build) {
  // build() runs inside the try, so its errors are told too. The handlers go from the most derived
  // class to the base: with SmtpError first, a connection failure would never reach its own plain
  // message.
  try {
    send(settings, login, build());
    return true;
  } catch (const SmtpConnectError& e) {
    prompt.ShowInfo(FailureText(e), caption);
  } catch (const SmtpError& e) {
    prompt.ShowError("Error enviando correo electrónico. \r\n" + e.ClassName() + ": " + e.what(),
                     caption);
  } catch (const Error& e) {
    prompt.ShowInfo(FailureText(e), caption);
  }
  return false;
}

}  // namespace quorix

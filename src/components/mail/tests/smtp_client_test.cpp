/*
 * Runs SendMail against local servers and checks what arrives and how failures are classed. The
 * first suite sends one accented message in three modes and compares the decoded fields. The
 * second provokes refused certificates, missing STARTTLS, a wrong password, silence, a refused
 * recipient and bad settings; where a mail server runs, it also checks that no message was stored.
 * Each suite shares one TestAuthority among its tests, since making one runs openssl three times.
 */
#include "components/mail/smtp_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "components/mail/smtp_error.h"
#include "smtp_test_server.h"

namespace quorix::testing {
namespace {

const char kUser[] = "ana@quorix.test";
// The accented letter makes the login carry UTF-8 bytes, which the server script compares with its
// own encoded password.
const char kPassword[] = "Clave-Buzón-7d1f";

MailMessage AccentedMessage() {
  MailMessage m;
  m.from = {"ana@quorix.test", "Ana Pérez Núñez"};
  m.to = {{"luis@quorix.test", ""}};
  m.subject = "Revisión de nómina — año 2026";
  // Mixes lone CRs with a CRLF; the server has to see each of them as CRLF, and the double CR as
  // an empty line.
  m.body =
      "\rFecha: 24/12/2026\rPrioridad: Alta\r\r1: Línea uno con eñe\rTexto: \rpárrafo\r\nsegundo";
  // The second content states its length because it starts with a NUL; built from the literal
  // alone it would be empty.
  m.attachments = {{"informe año.txt", "contenido ñ\n"},
                   {"datos.bin", std::string("\0\1\2\xff", 4)}};
  return m;
}

struct Mode {
  const char* name;
  SmtpTestServer::Security security;
  bool login;
};

class SmtpModes : public ::testing::TestWithParam<Mode> {
 protected:
  // gtest calls this once before the suite's first test, so the tests share the certificate files
  // and must not change them.
  static void SetUpTestSuite() { authority_ = new TestAuthority(); }
  static void TearDownTestSuite() {
    delete authority_;
    authority_ = nullptr;
  }
  static TestAuthority* authority_;
};
TestAuthority* SmtpModes::authority_ = nullptr;

TEST_P(SmtpModes, TheServerReceivesSubjectSenderRecipientBodyAndAttachmentsWithTheirAccents) {
  const Mode mode = GetParam();
  SmtpTestServer::Options o;
  o.security = mode.security;
  o.certFile = authority_->CertFile();
  o.keyFile = authority_->KeyFile();
  // The comma puts both assignments under the if. The server script asks for a login only when its
  // user is not empty.
  if (mode.login) o.user = kUser, o.password = kPassword;
  SmtpTestServer server(o);

  MailSettings s;
  s.host = "127.0.0.1";
  s.port = server.Port();
  s.useSsl = mode.security == SmtpTestServer::Security::ImplicitTls;
  s.useStartTls = mode.security == SmtpTestServer::Security::StartTls;
  s.useLogin = mode.login;
  // The server's certificate is signed by the test authority, which the system does not know, so
  // the TLS modes can verify it only with this file.
  s.caFile = authority_->CaFile().string();
  SendMail(s, {kUser, kPassword}, AccentedMessage());

  // No waiting is needed: the script stores the message before it answers 250, and SendMail
  // returns only after that answer.
  const auto mails = server.Received();
  ASSERT_EQ(mails.size(), 1u);
  const ReceivedMail& m = mails[0];
  EXPECT_EQ(m.envelopeFrom, "ana@quorix.test");
  EXPECT_EQ(m.envelopeTo, std::vector<std::string>{"luis@quorix.test"});
  EXPECT_EQ(m.from, "Ana Pérez Núñez <ana@quorix.test>");
  EXPECT_EQ(m.to, "luis@quorix.test");
  EXPECT_EQ(m.subject, "Revisión de nómina — año 2026");
  EXPECT_EQ(
      m.body,
      "\r\nFecha: 24/12/2026\r\nPrioridad: Alta\r\n\r\n1: Línea uno con eñe\r\nTexto: \r\npárrafo\r\nsegundo");
  ASSERT_EQ(m.attachments.size(), 2u);
  EXPECT_EQ(m.attachments[0].fileName, "informe año.txt");
  EXPECT_EQ(m.attachments[0].content, "contenido ñ\n");
  EXPECT_EQ(m.attachments[1].fileName, "datos.bin");
  EXPECT_EQ(m.attachments[1].content, std::string("\0\1\2\xff", 4));
  // raw is the message itself, without the login exchange, so this shows that the password did not
  // get into the headers or the body.
  EXPECT_EQ(m.raw.find(kPassword), std::string::npos);
}

// The lambda supplies the last part of the test's name, as in "/Plain"; gtest accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Over, SmtpModes,
    ::testing::Values(Mode{"Plain", SmtpTestServer::Security::Plain, false},
                      Mode{"StartTlsWithLogin", SmtpTestServer::Security::StartTls, true},
                      Mode{"ImplicitTlsWithLogin", SmtpTestServer::Security::ImplicitTls, true}),
    [](const auto& info) { return std::string(info.param.name); });

class SmtpFailures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { authority_ = new TestAuthority(); }
  static void TearDownTestSuite() {
    delete authority_;
    authority_ = nullptr;
  }
  // Leaves caFile unset, so a test that needs the handshake to succeed has to add the authority
  // itself.
  MailSettings Tls(int port) const {
    MailSettings s;
    s.host = "127.0.0.1";
    s.port = port;
    s.useSsl = true;
    s.useLogin = true;
    return s;
  }
  static TestAuthority* authority_;
};
TestAuthority* SmtpFailures::authority_ = nullptr;

// What a failure tells must never carry the password.
void ExpectConnectError(const std::function<void()>& send, const std::string& reasonPart) {
  try {
    send();
    ADD_FAILURE() << "sent";
  } catch (const SmtpConnectError& e) {
    const std::string text = e.what();
    EXPECT_EQ(text.rfind("Imposible conectar con el servidor \"127.0.0.1\"\r", 0), 0u) << text;
    EXPECT_NE(text.find(reasonPart), std::string::npos) << text;
    EXPECT_EQ(text.find(kPassword), std::string::npos);
  }
}

TEST_F(SmtpFailures, AServerWhoseCertificateDoesNotVerifyIsRefusedBeforeAnythingIsSent) {
  for (auto security :
       {SmtpTestServer::Security::ImplicitTls, SmtpTestServer::Security::StartTls}) {
    SmtpTestServer server(
        {security, authority_->CertFile(), authority_->KeyFile(), kUser, kPassword});
    // Without caFile the certificate is checked against the system's authorities only, and these
    // do not include the test one.
    MailSettings s = Tls(server.Port());
    s.useStartTls = security == SmtpTestServer::Security::StartTls;
    ExpectConnectError([&] { SendMail(s, {kUser, kPassword}, AccentedMessage()); }, "certificate");
    EXPECT_TRUE(server.Received().empty());
  }
}

TEST_F(SmtpFailures, StartTlsIsRequiredWhenAskedEvenIfTheServerDoesNotOfferIt) {
  SmtpTestServer server({SmtpTestServer::Security::Plain, {}, {}, "", ""});
  MailSettings s = Tls(server.Port());
  // The plain server offers no STARTTLS, so the transfer has to stop before MAIL, which makes it a
  // connection failure.
  s.useStartTls = true;
  s.useLogin = false;
  s.caFile = authority_->CaFile().string();
  EXPECT_THROW(SendMail(s, {kUser, kPassword}, AccentedMessage()), SmtpConnectError);
  EXPECT_TRUE(server.Received().empty());
}

TEST_F(SmtpFailures, AWrongPasswordIsAConnectionFailure) {
  SmtpTestServer server({SmtpTestServer::Security::ImplicitTls, authority_->CertFile(),
                         authority_->KeyFile(), kUser, kPassword});
  MailSettings s = Tls(server.Port());
  // With the authority known, the handshake succeeds and it is the login that fails, still before
  // MAIL.
  s.caFile = authority_->CaFile().string();
  ExpectConnectError([&] { SendMail(s, {kUser, "otra-clave"}, AccentedMessage()); }, "");
  EXPECT_TRUE(server.Received().empty());
}

TEST_F(SmtpFailures, AServerThatNeverAnswersTimesOut) {
  SilentServer silent;
  MailSettings s = Tls(silent.Port());
  s.useSsl = false;
  // The connection itself is made at once; it is the total limit of 2 seconds that ends the wait
  // for the greeting.
  s.connectTimeoutSeconds = 1;
  s.timeoutSeconds = 2;
  ExpectConnectError([&] { SendMail(s, {kUser, kPassword}, AccentedMessage()); }, "timed out");
}

TEST_F(SmtpFailures, ARecipientTheServerRefusesIsASendingFailure) {
  SmtpTestServer server({SmtpTestServer::Security::Plain, {}, {}, "", ""});
  MailSettings s;
  s.host = "127.0.0.1";
  s.port = server.Port();
  MailMessage m = AccentedMessage();
  // The server script answers 550 to recipients that start with "rechazado@". RCPT follows MAIL,
  // so the failure belongs to the sending.
  m.to = {{"rechazado@quorix.test", ""}};
  // SmtpConnectError derives from SmtpError, so its handler has to come first or it would never be
  // reached.
  try {
    SendMail(s, {kUser, kPassword}, m);
    ADD_FAILURE() << "sent";
  } catch (const SmtpConnectError& e) {
    ADD_FAILURE() << "a connection failure: " << e.what();
  } catch (const SmtpError& e) {
    EXPECT_EQ(e.ClassName(), "ESmtpReplyError");
    EXPECT_NE(std::string(e.what()).find("550"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(server.Received().empty());
}

TEST_F(SmtpFailures, AMissingExtraAuthorityFileOrABadHostSendsNothing) {
  // No server is needed on this port: SendMail throws on these settings before it starts the
  // transfer.
  MailSettings s = Tls(1);
  s.caFile = "/nonexistent/ca.pem";
  EXPECT_THROW(SendMail(s, {kUser, kPassword}, AccentedMessage()), Error);
  s.caFile.clear();
  s.host = "evil.com/path?x";
  EXPECT_THROW(SendMail(s, {kUser, kPassword}, AccentedMessage()), SmtpConnectError);
  s.host = "";
  EXPECT_THROW(SendMail(s, {kUser, kPassword}, AccentedMessage()), SmtpConnectError);
}

}  // namespace
}  // namespace quorix::testing

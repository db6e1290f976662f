// libQOpCorreo.so: what it exports, and its window sending the rows of a statement through a
// real SMTP server on loopback.

#include <dlfcn.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <set>

#include "../../../src/components/mail/tests/smtp_test_server.h"
#include "components/mail/rows_mail_controller.h"
#include "data/dcom_connection.h"
#include "frm_correo.h"
#include "platform/scripted_prompt.h"
#include "server/secrets.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

// Checks the library from outside, first its symbol table and then a call through dlsym, so a
// change in linking or visibility shows up here.
TEST(QOpCorreoLibrary, ExportsFGenerarCorreoAndItsParamsAndRefusesAMissingConnection) {
  std::set<std::string> names;
  FILE* pipe = ::popen((std::string("nm -D --defined-only ") + QZ_QOPCORREO).c_str(), "r");
  char line[512];
  while (pipe && std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // The name is what follows the last space: "0000000000001139 T SetMailParams" gives
    // "SetMailParams". A line without a space is kept whole, because npos + 1 wraps to 0.
    const std::string name = text.substr(text.rfind(' ') + 1);
    // The standard library's type descriptions are unique symbols that no version script can
    // hide (sanitizer builds emit them); they are not exports of ours.
    if (name.rfind("_ZTISt", 0) == 0 || name.rfind("_ZTSSt", 0) == 0) continue;
    names.insert(name);
  }
  if (pipe) ::pclose(pipe);
  // Comparing whole sets makes an extra export fail the test just as a lost one does.
  EXPECT_EQ(names, (std::set<std::string>{"FGenerarCorreo", "SetMailParams"}));

  // RTLD_NOW resolves the library's undefined functions at load, so a missing one fails here and
  // not in the middle of a call.
  void* library = ::dlopen(QZ_QOPCORREO, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  using Fn =
      int (*)(uintptr_t, void*, const char16_t*, const char16_t*, const char16_t*, const char16_t*);
  auto generate = reinterpret_cast<Fn>(::dlsym(library, "FGenerarCorreo"));
  ASSERT_NE(generate, nullptr);
  // The null connection is refused before a window is made, so the call returns at once and does
  // not wait in a modal loop.
  EXPECT_EQ(generate(0, nullptr, u"QZelmi", u"SELECT 1", u"", u"ANA"), -1);
}

// Starts a server, logs ANA in and gives two users a mailbox address. Only ANA, the sender, also
// gets a mailbox password.
class QOpCorreoWindow : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    ServerSettings settings = TestSettings();
    // Copied now because the settings are moved into the server below; the password must be sealed
    // with the key that server holds.
    key_ = *settings.mailboxKey;
    StartServer(std::move(settings));
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1), 0);
    Exec("UPDATE GN_USUAR SET USU_MBOX = 'ana@quorix.test', PAS_MBOX = ? WHERE COD_USUA = 'ANA'",
         {Variant(SealSecret(key_, "ANA", "clave-buzón-ana"))});
    Exec("UPDATE GN_USUAR SET USU_MBOX = 'luis@quorix.test' WHERE COD_USUA = 'LUIS'");
  }
  void TearDown() override {
    // The connection is closed before the base class tears down what it was using.
    connection_.Close();
    ServerTest::TearDown();
  }
  SecretKey key_{};
  SDCOMConnection connection_{"DCOMCnction"};
  ScriptedPrompt prompt_;
};

TEST_P(QOpCorreoWindow, SendsTheRowsAsATableAndACsvToTheChosenRecipients) {
  // The server is made first because its port goes into the mail settings.
  SmtpTestServer server({SmtpTestServer::Security::Plain, {}, {}, "", ""});
  MailSettings settings;
  settings.host = "127.0.0.1";
  settings.port = server.Port();
  // The lambda captures the settings by reference, so they have to outlive the controller.
  RowsMailController controller(connection_, prompt_, [&] { return settings; });
  controller.Load("GnEmpresas", "SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE ORDER BY COD_EMPR", "ANA");
  FrmCorreo window(controller, prompt_);
  // Shown without exec(), so the test keeps control and can click; result() still tells how the
  // window ended.
  window.show();
  ASSERT_EQ(window.RecipientList()->count(), 2);
  EXPECT_EQ(window.SubjectEdit()->text(), "GnEmpresas");
  EXPECT_TRUE(window.Preview()->toPlainText().contains("Pacífico Logística"));

  // Nothing chosen: the person is told and nothing goes.
  QTest::mouseClick(window.SendButton(), Qt::LeftButton);
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, "Seleccione al menos un destinatario.");
  EXPECT_TRUE(server.Received().empty());

  // The row is found by its address, so the test does not depend on the order of the list.
  for (int i = 0; i < window.RecipientList()->count(); ++i)
    if (window.RecipientList()->item(i)->text().contains("luis@"))
      window.RecipientList()->item(i)->setCheckState(Qt::Checked);
  // The trailing separator is deliberate input: the envelope below must hold two recipients and no
  // empty third one.
  QTest::keyClicks(window.OtherRecipients(), "eva@quorix.test; ");
  window.MessageEdit()->setPlainText("Las empresas del año");
  QTest::mouseClick(window.SendButton(), Qt::LeftButton);
  ASSERT_EQ(prompt_.History().size(), 2u);
  EXPECT_EQ(prompt_.History()[1].text, "Correo enviado.");
  EXPECT_EQ(window.result(), QDialog::Accepted);

  const auto mails = server.Received();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].envelopeFrom, "ana@quorix.test");
  EXPECT_EQ(mails[0].envelopeTo, (std::vector<std::string>{"luis@quorix.test", "eva@quorix.test"}));
  EXPECT_EQ(mails[0].subject, "GnEmpresas");
  // rfind with position 0 asks whether the body starts with this text: the message, a blank line,
  // then the header of the table.
  EXPECT_EQ(mails[0].body.rfind("Las empresas del año\r\n\r\nCOD_EMPR | NOM_EMPR", 0), 0u)
      << mails[0].body;
  ASSERT_EQ(mails[0].attachments.size(), 1u);
  EXPECT_EQ(mails[0].attachments[0].fileName, "GnEmpresas.csv");
  // ANA has rights on companies 1 and 2 only: the server shows her no other.
  EXPECT_EQ(mails[0].attachments[0].content,
            "\xEF\xBB\xBF"
            "COD_EMPR,NOM_EMPR\r\n1,Andes Servicios S.A.\r\n2,Pacífico Logística\r\n");
  // Searches the raw mail, so the mailbox password may not turn up in clear in any part of it.
  EXPECT_EQ(mails[0].raw.find("clave-buzón-ana"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Over, QOpCorreoWindow, ::testing::Values(Transport::Bridge),
                         TransportName);

}  // namespace
}  // namespace quorix::testing

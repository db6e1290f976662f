// A note saved with the e-mail flag, as a real SMTP server on loopback receives it; what happens
// when the sender has no mailbox or the server cannot be trusted; and the mailbox password
// never showing anywhere.

#include <filesystem>
#include <fstream>

#include "../../mail/tests/smtp_test_server.h"
#include "notes_fixture.h"
#include "platform/file_io.h"
#include "platform/format_date.h"

namespace quorix::testing {
namespace {

// The accented letter puts non-ASCII bytes into the login, and the unusual ending keeps the
// searches over Everything from finding the text by chance.
const char kPassword[] = "Buzón-Ana-5e2c91";

class NotesMail : public NotesTest {
 protected:
  // One authority serves the whole suite. It is a static pointer because the fixture object is
  // built anew for each test.
  static void SetUpTestSuite() { authority_ = new TestAuthority(); }
  static void TearDownTestSuite() {
    delete authority_;
    authority_ = nullptr;
  }
  void SetUp() override {
    NotesTest::SetUp();
    // A skip raised in the base SetUp only leaves that function, so it has to be asked for here
    // before anything is written to the database.
    if (IsSkipped()) return;
    SetMailbox("ANA", "ana@quorix.test", kPassword);
    // LUIS only receives, so a mailbox without a password is enough for him.
    SetMailbox("LUIS", "luis@quorix.test", "");
    files_ = MakeTempDir("quorix-notes-files");
    attachment_ = files_ / "informe año.txt";
    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before a note refers to the file.
    std::ofstream(attachment_) << "contenido del informe ñ\n";
  }
  void TearDown() override {
    std::error_code ec;
    // files_ is still empty when SetUp was skipped. The error_code form does not throw on a file
    // system error, so the base TearDown still runs.
    if (!files_.empty()) std::filesystem::remove_all(files_, ec);
    NotesTest::TearDown();
  }
  // The two variants differ only in caFile: without it the client has not been told of the
  // authority behind the server's certificate. Call this before SaveMailedNote, whose saves depend
  // on these settings.
  void UseServer(int port, bool trusted) {
    mail_.host = "127.0.0.1";
    mail_.port = port;
    mail_.useStartTls = true;
    mail_.useLogin = true;
    if (trusted) mail_.caFile = authority_->CaFile().string();
  }
  // A saved alert note for Luis with a file; then the e-mail flag is set and the note saved again.
  NotesController& SaveMailedNote() {
    NotesController& c = Controller();
    c.PGenerarNotas("ANA", "FRMEMPLE", "Empleados", "", "", "");
    c.Nuevo();
    SClientDataSet& n = c.QryNotas();
    n.FieldByName("TEM_NOTA").SetAsString("Revisión de nómina");
    n.FieldByName("USU_ALTE").SetAsString("LUIS");
    n.FieldByName("DES_NOT1").SetAsString("línea uno");
    // DES_NOT2 is left out on purpose: the message must skip the blank line and still number this
    // one 3, not 2.
    n.FieldByName("DES_NOT3").SetAsString("línea tres");
    n.FieldByName("LIT_NOTA").SetAsString("Texto libre\r\ncon dos líneas");
    c.SetAlerta(true);
    // The fixture's clock stands at 46380.5, so the alert lies 10.25 days ahead, at 18:00.
    n.FieldByName("FEC_ALER").SetAsDateTime(TDateTime(46390.75));
    c.SetPrioridad(0);
    // This first save stores the note before its file row exists and before the flag is set. Only
    // the second Guardar below has both.
    c.Guardar();
    c.NuevoArchivo();
    c.QryArchivos().FieldByName("RUT_FILE").SetAsString(attachment_.string());
    c.QryArchivos().FieldByName("DES_FILE").SetAsString("Descripción del informe");
    c.QryArchivos().Post();
    c.Editar();
    n.FieldByName("COR_ALER").SetAsString("S");
    c.Guardar();
    return c;
  }
  // Every byte the test produced or stored, to look for the password in.
  std::string Everything(const std::filesystem::path& serverDir) {
    // Gathers what was said to the person, the files under the server's directory and files_, and,
    // except on Postgres, the database file. The -wal file is read too, since recent writes may
    // still be there and not in the main file.
    std::string all;
    for (const auto& a : prompt_.History()) all += a.text + "\n" + a.caption + "\n";
    for (const std::filesystem::path& root : {serverDir, files_})
      for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file()) all += *ReadFileIfExists(e.path());
    if (!IsPostgres())
      for (const char* suffix : {"", "-wal"})
        if (auto db = ReadFileIfExists(target_ + suffix)) all += *db;
    return all;
  }

  static TestAuthority* authority_;
  std::filesystem::path files_, attachment_;
};
TestAuthority* NotesMail::authority_ = nullptr;
using QZ_SUITE(NotesMail) = NotesMail;

TEST_P(QZ_SUITE(NotesMail), ASavedMailNoteReachesTheAlternateUserWithItsLinesTextAndFiles) {
  SmtpTestServer server({SmtpTestServer::Security::StartTls, authority_->CertFile(),
                         authority_->KeyFile(), "ana@quorix.test", kPassword});
  UseServer(server.Port(), true);
  SaveMailedNote();
  // The streamed History()[0] is evaluated only when the expectation fails, that is when there is
  // at least one entry to show.
  EXPECT_TRUE(prompt_.History().empty()) << prompt_.History()[0].text;

  const auto mails = server.Received();
  ASSERT_EQ(mails.size(), 1u);
  const ReceivedMail& m = mails[0];
  EXPECT_EQ(m.envelopeFrom, "ana@quorix.test");
  EXPECT_EQ(m.envelopeTo, std::vector<std::string>{"luis@quorix.test"});
  EXPECT_EQ(m.from, "Ana Gómez <ana@quorix.test>");
  EXPECT_EQ(m.subject, "Revisión de nómina");
  // The date goes through FormatDateTime so that the expectation follows the same format settings.
  // Priority 0 reads Alta, the blank second line is missing, and the file's description follows
  // its name.
  EXPECT_EQ(
      m.body,
      "\r\nFecha: " + FormatDateTime("c", TDateTime(46390.75)) +
          "\r\nPrioridad: Alta\r\n\r\n1: línea uno\r\n3: línea tres\r\nTexto: \r\nTexto libre\r\n"
          "con dos líneas\r\nArchivo: informe año.txt\r\nDescripción del informe");
  ASSERT_EQ(m.attachments.size(), 1u);
  EXPECT_EQ(m.attachments[0].fileName, "informe año.txt");
  EXPECT_EQ(m.attachments[0].content, "contenido del informe ñ\n");
  // The mailbox row holds the password sealed, so its plain bytes must not turn up in the database
  // file either.
  EXPECT_EQ(Everything(server.Dir()).find(kPassword), std::string::npos);
}

TEST_P(QZ_SUITE(NotesMail), WithoutMailboxAndPasswordTheNoteIsSavedAndNothingIsSentOrSaid) {
  SmtpTestServer server({SmtpTestServer::Security::Plain, {}, {}, "", ""});
  // Undoes the mailbox that SetUp gave ANA, while LUIS keeps his, so only the sender's side is
  // lacking.
  SetMailbox("ANA", "", "");
  mail_.host = "127.0.0.1";
  mail_.port = server.Port();
  SaveMailedNote();
  EXPECT_TRUE(prompt_.History().empty());
  EXPECT_TRUE(server.Received().empty());
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM GN_NOTAS WHERE COR_ALER = 'S'"), 1);
}

TEST_P(QZ_SUITE(NotesMail),
       AServerThatCannotBeTrustedIsRefusedTheNoteStaysSavedAndThePersonIsTold) {
  SmtpTestServer server({SmtpTestServer::Security::StartTls, authority_->CertFile(),
                         authority_->KeyFile(), "ana@quorix.test", kPassword});
  // The login and the certificate are those of the delivery test above. Only the missing caFile
  // separates the two outcomes.
  UseServer(server.Port(), false);
  SaveMailedNote();
  EXPECT_TRUE(server.Received().empty());
  ASSERT_EQ(prompt_.History().size(), 1u);
  // rfind with position 0 tests for a prefix, so the detail after the first line is left open.
  EXPECT_EQ(
      prompt_.History()[0].text.rfind("Imposible conectar con el servidor \"127.0.0.1\"\r", 0), 0u);
  EXPECT_EQ(
      CountRows(
          "SELECT COUNT(*) FROM GN_NOTAS WHERE COR_ALER = 'S' AND TEM_NOTA = 'Revisión de nómina'"),
      1);
  EXPECT_EQ(Everything(server.Dir()).find(kPassword), std::string::npos);
}

TEST_P(QZ_SUITE(NotesMail), AMessageTheServerRefusesIsReportedWithItsKindUnderTheFormTitle) {
  SmtpTestServer server({SmtpTestServer::Security::Plain, {}, {}, "", ""});
  mail_.host = "127.0.0.1";
  mail_.port = server.Port();
  // ANA keeps her mailbox and password from SetUp, so the refusal is tied to this recipient.
  SetMailbox("LUIS", "rechazado@quorix.test", "");
  SaveMailedNote();
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].kind, ScriptedPrompt::Kind::Error);
  // The caption is the form title that SaveMailedNote passed to PGenerarNotas.
  EXPECT_EQ(prompt_.History()[0].caption, "Empleados");
  EXPECT_EQ(prompt_.History()[0].text.rfind(
                "Error enviando correo electrónico. \r\nESmtpReplyError: ", 0),
            0u)
      << prompt_.History()[0].text;
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM GN_NOTAS WHERE COR_ALER = 'S'"), 1);
  EXPECT_TRUE(server.Received().empty());
}

TEST_P(QZ_SUITE(NotesMail), AnInvalidRecipientIsReportedAndTheNoteStaysSaved) {
  SmtpTestServer server({SmtpTestServer::Security::Plain, {}, {}, "", ""});
  mail_.host = "127.0.0.1";
  mail_.port = server.Port();
  SetMailbox("LUIS", "luis@quorix.test", "");
  // A recipient the server's envelope cannot take.
  Exec("UPDATE GN_USUAR SET USU_MBOX = 'luis@quorix.test>x' WHERE COD_USUA = 'LUIS'");
  SaveMailedNote();
  ASSERT_EQ(prompt_.History().size(), 1u);
  // The flag is stored although the sending failed: a mail error must not undo the save.
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM GN_NOTAS WHERE COR_ALER = 'S'"), 1);
  EXPECT_TRUE(server.Received().empty());
}

// TEST_P only defines the bodies; they run once the suite is instantiated with its parameters.
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(NotesMail));

}  // namespace
}  // namespace quorix::testing

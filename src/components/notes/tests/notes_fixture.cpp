/*
 * Gives the notes tests a real server with ANA logged in, and rows written straight to the
 * database so that a test does not depend on the controller to prepare its data. SetUp starts the
 * server, connects and logs in before it adds an employee; Controller then builds the object under
 * test on that connection.
 */
#include "notes_fixture.h"

#include "server/database.h"

namespace quorix::testing {

void NotesTest::SetUp() {
  ServerTest::SetUp();
  // The base set-up may skip the test, and without this return the rest would go on regardless.
  if (IsSkipped()) return;
  ServerSettings settings = TestSettings();
  // Copied before the settings are moved into the server; SetMailbox seals passwords with this
  // key.
  key_ = *settings.mailboxKey;
  StartServer(std::move(settings));
  connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
  std::string error;
  ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1, nullptr, &error), 0) << error;
  // The trailing blanks are deliberate: the employee name test expects them trimmed.
  Exec(
      "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) VALUES (1, 101, 'María José ', 'Núñez ')");
  Exec(
      "INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI) VALUES (1, 101, 1, 'R'), (1, 101, 2, 'A')");
}

// The controller holds a pointer to connection_, so it goes before the connection is closed, and
// the server last.
void NotesTest::TearDown() {
  controller_.reset();
  connection_.Close();
  ServerTest::TearDown();
}

void NotesTest::AddNote(const std::string& form, int number, const std::string& user,
                        const std::string& type, const std::string& field, const std::string& value,
                        const std::string& topic) {
  // An empty field makes a form-level note: CAM_NOTA and CON_CAMP are both null, and any value
  // passed is ignored.
  Exec(
      "INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, CAM_NOTA, CON_CAMP, ALE_NOTA, TIP_ALER, TEM_NOTA, USU_NOTA, "
      "USU_ALTE, MOS_NOTA) VALUES (?, ?, ?, ?, 'N', ?, ?, ?, ?, 'S')",
      {Variant(form), Variant(number), field.empty() ? Variant::Null() : Variant(field),
       field.empty() ? Variant::Null() : Variant(value), Variant(type), Variant(topic),
       Variant(user), Variant(user)});
}

void NotesTest::AddFile(const std::string& form, int number, const std::string& path,
                        const std::string& description) {
  Exec(
      "INSERT INTO GN_NFILE (ACT_USUA, ACT_ESTA, FOR_NOTA, RMT_NOTA, RUT_FILE, DES_FILE) VALUES ('ANA', 'A', ?, ?, ?, ?)",
      {Variant(form), Variant(number), Variant(path), Variant(description)});
}

void NotesTest::SetMailbox(const std::string& user, const std::string& mailbox,
                           const std::string& password) {
  // The password is sealed together with the user code; an empty one is stored as null.
  Exec("UPDATE GN_USUAR SET USU_MBOX = ?, PAS_MBOX = ? WHERE COD_USUA = ?",
       {Variant(mailbox),
        password.empty() ? Variant::Null() : Variant(SealSecret(key_, user, password)),
        Variant(user)});
}

NotesController& NotesTest::Controller() {
  NotesServices s;
  s.connection = &connection_;
  s.prompt = &prompt_;
  s.shell = &shell_;
  s.clock = &clock_;
  s.fileDialog = &fileDialog_;
  s.mailSettings = [this] { return mail_; };
  // Destroys the earlier controller before the next is built; assignment alone would have both
  // alive for a moment. References from an earlier call are no longer valid.
  controller_.reset();
  controller_ = std::make_unique<NotesController>(std::move(s));
  return *controller_;
}

int NotesTest::CountRows(const std::string& sql) {
  // Opens the database apart from the controller's connection, so it counts what was really
  // stored. The statement must return at least one row, as a COUNT does.
  return OpenDatabase(target_)->Query(sql).rows[0][0].AsInteger();
}

}  // namespace quorix::testing

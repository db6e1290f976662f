// New notes, the alert switch, the checks before saving, deletion, files and linked employees,
// on the real server.

#include <filesystem>

#include "../../mail/tests/smtp_test_server.h"
#include "notes_fixture.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/suite_library.h"

namespace quorix::testing {
namespace {

using QZ_SUITE(NotesEditing) = NotesTest;

std::string F(SClientDataSet& d, const char* name) { return d.FieldByName(name).AsString(); }

// Follows one record note from Nuevo through Guardar to a later edit. The record's value "101"
// lands in two fields: CON_CAMP, which ties the note to the record, and TEM_NOTA, where it serves
// as the first topic. That default topic is why Guardar succeeds here without the test typing one.
TEST_P(QZ_SUITE(NotesEditing), ANewRecordNoteTakesTheUserTheFormTheFieldAndItsValue) {
  NotesController& c = Controller();
  c.PGenerarNotas("ANA", "FRMEMPLE", "Empleados", "COD_EMPL", "Identificación", "101");
  c.Nuevo();
  SClientDataSet& n = c.QryNotas();
  EXPECT_EQ(F(n, "ALE_NOTA"), "N");
  EXPECT_EQ(F(n, "MOS_NOTA"), "S");
  EXPECT_EQ(F(n, "USU_NOTA"), "ANA");
  EXPECT_EQ(F(n, "USU_ALTE"), "ANA");
  EXPECT_EQ(F(n, "FOR_NOTA"), "FRMEMPLE");
  EXPECT_EQ(F(n, "TIP_ALER"), "U");
  EXPECT_EQ(F(n, "ACT_ESTA"), "A");
  EXPECT_EQ(F(n, "CAM_NOTA"), "COD_EMPL");
  EXPECT_EQ(F(n, "TEM_NOTA"), "101");
  EXPECT_EQ(F(n, "CON_CAMP"), "101");
  EXPECT_DOUBLE_EQ(n.FieldByName("FEC_NOTA").AsDateTime().Value(), clock_.Now().Value());
  c.Guardar();
  EXPECT_EQ(
      CountRows("SELECT COUNT(*) FROM GN_NOTAS WHERE CON_CAMP = '101' AND CAM_NOTA = 'COD_EMPL'"),
      1);

  // Editing marks the note modified at the server's time.
  c.Editar();
  // The mark changes from A to M as soon as Editar runs, before anything is saved; the count below
  // then proves that the mark and a time reached the table.
  EXPECT_EQ(F(n, "ACT_ESTA"), "M");
  c.QryNotas().FieldByName("DES_NOT1").SetAsString("línea uno");
  c.Guardar();
  EXPECT_EQ(
      CountRows("SELECT COUNT(*) FROM GN_NOTAS WHERE ACT_ESTA = 'M' AND ACT_HORA IS NOT NULL"), 1);
}

// Switching the alert on supplies defaults, among them priority 1, and switching it off must leave
// no trace of what was entered meanwhile. The test therefore changes the date, the mail flag and
// the priority in between, so that a value merely left untouched would be noticed.
TEST_P(QZ_SUITE(NotesEditing), TheAlertSwitchSetsAndClearsTheAlertData) {
  NotesController& c = Controller();
  c.PGenerarNotas("ANA", "FRMEMPLE", "Empleados", "", "", "");
  c.Nuevo();
  SClientDataSet& n = c.QryNotas();
  c.SetAlerta(true);
  EXPECT_TRUE(c.AlertaActiva());
  EXPECT_EQ(c.Prioridad(), 1);
  EXPECT_EQ(F(n, "MOS_NOTA"), "S");
  EXPECT_EQ(F(n, "COR_ALER"), "N");
  EXPECT_EQ(F(n, "CUM_ALER"), "N");
  // The date lies nine and a half days after the fixture's clock, 46390.0 against 46380.5.
  n.FieldByName("FEC_ALER").SetAsDateTime(TDateTime(46390.0));
  n.FieldByName("COR_ALER").SetAsString("S");
  c.SetPrioridad(0);
  c.SetAlerta(false);
  EXPECT_FALSE(c.AlertaActiva());
  EXPECT_TRUE(n.FieldByName("FEC_ALER").IsNull());
  EXPECT_TRUE(n.FieldByName("PRI_ALER").IsNull());
  // Minus one is how the controller reports a null PRI_ALER, which keeps it distinct from the real
  // priority 0 set above.
  EXPECT_EQ(c.Prioridad(), -1);
  EXPECT_EQ(F(n, "COR_ALER"), "N");
  EXPECT_EQ(F(n, "MOS_NOTA"), "N");
}

// One way of leaving a note incomplete. The flags say what is filled in, so a false date or
// priority is the gap being tested, and an empty topic means that TEM_NOTA is not touched at all.
struct Refusal {
  const char* name;
  bool alert, date, priority;
  const char* topic;
  const char* message;
};

class NotesRefusals : public NotesTest {};
using QZ_SUITE(NotesRefusals) = NotesRefusals;

// Each case starts a fresh note, leaves one thing out and expects Guardar to throw the message for
// just that gap. The form is opened without a field, so no record value fills the topic by
// default.
TEST_P(QZ_SUITE(NotesRefusals), SavingIsRefusedWithTheMatchingMessageAndTheNoteStaysInEdit) {
  const Refusal cases[] = {
      {"alert without date", true, false, true, "tema",
       "No Existe Fecha de Control Para Cumplimiento de Alerta!!"},
      {"alert without priority", true, true, false, "tema", "No Existe Prioridad de Alerta!!"},
      {"note without topic", false, false, false, "", "No Existe Tema/Objeto de NOTA/ALERTA!!!"},
      {"blank topic", false, false, false, "   ", "No Existe Tema/Objeto de NOTA/ALERTA!!!"},
  };
  NotesController& c = Controller();
  c.PGenerarNotas("ANA", "FRMEMPLE", "Empleados", "", "", "");
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.name);
    c.Nuevo();
    SClientDataSet& n = c.QryNotas();
    if (r.alert) c.SetAlerta(true);
    if (r.date) n.FieldByName("FEC_ALER").SetAsDateTime(TDateTime(46390.0));
    // SetAlerta(true) has already put in priority 1, so the missing priority has to be created by
    // clearing it.
    if (!r.priority) c.SetPrioridad(-1);
    if (*r.topic) n.FieldByName("TEM_NOTA").SetAsString(r.topic);
    try {
      c.Guardar();
      ADD_FAILURE() << "saved";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
    // A refused save must keep the insert open so the user can complete the note; Cancelar then
    // drops it, or the next case would begin inside an unfinished record.
    EXPECT_EQ(n.State(), DataSetState::Insert);
    c.Cancelar();
  }
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM GN_NOTAS"), 0);
}

// A note with files needs two confirmations, and a refusal at either one must leave both tables
// untouched. The three attempts cover no, then yes and no, then yes and yes.
TEST_P(QZ_SUITE(NotesEditing), DeletingAsksAndWithFilesAsksAgainBeforeDeletingFilesThenTheNote) {
  AddNote("FRMEMPLE", 1, "ANA", "U", "", "", "con archivos");
  AddFile("FRMEMPLE", 1, "/tmp/uno.pdf", "uno");
  AddFile("FRMEMPLE", 1, "/tmp/dos.pdf", "dos");
  NotesController& c = Controller();
  c.PGenerarNotas("ANA", "FRMEMPLE", "Empleados", "", "", "");
  ASSERT_EQ(c.QryArchivos().RecordCount(), 2);

  prompt_.Answer(false);
  EXPECT_FALSE(c.Eliminar());
  prompt_.Answer(true);
  prompt_.Answer(false);
  EXPECT_FALSE(c.Eliminar());
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM GN_NOTAS"), 1);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM GN_NFILE"), 2);
  // The first attempt asked one question and the second asked two, which makes three; index 2 is
  // therefore the question about the files.
  ASSERT_EQ(prompt_.History().size(), 3u);
  EXPECT_EQ(prompt_.History()[0].text, "Desea Eliminar el Registro?");
  EXPECT_EQ(prompt_.History()[0].caption, "Empleados");
  EXPECT_EQ(
      prompt_.History()[2].text,
      "La nota seleccionada contiene archivos asociados que serán eliminados.\r\nDesea continuar?");

  prompt_.Answer(true);
  prompt_.Answer(true);
  EXPECT_TRUE(c.Eliminar());
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM GN_NOTAS"), 0);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM GN_NFILE"), 0);
  EXPECT_TRUE(c.gBoModificado());
}

// A desktop that cannot open documents, used to check that the controller turns the thrown Error
// into a message to the user.
class FailingShell : public IShell {
 public:
  void OpenDocument(const std::string&) override { throw Error("no hay programa asociado"); }
  void StartProgram(const std::string&, const std::vector<std::string>&) override {}
};

// Covers a file row from the dialog to the desktop: choosing a path starts an insert with
// defaults, Post stores it, and opening hands the stored path to the shell. The second half
// repeats the opening with a shell that fails.
TEST_P(QZ_SUITE(NotesEditing), FilesAreAddedWithTheirDefaultsSavedAtOnceAndOpenedByTheDesktop) {
  AddNote("FRMEMPLE", 4, "ANA", "U", "", "", "nota");
  NotesController& c = Controller();
  c.PGenerarNotas("ANA", "FRMEMPLE", "Empleados", "", "", "");
  EXPECT_EQ(c.FRMT_NOTA(), 4);
  NotesController::Buttons browse;
  browse.insert = true;
  EXPECT_EQ(c.FileButtons(), browse);

  // The trailing blanks are deliberate: the path must arrive trimmed in RUT_FILE, and later in the
  // shell, or the desktop would be asked for a name that does not exist.
  fileDialog_.Answer(std::filesystem::path("/home/ana/informe año.pdf  "));
  c.BuscarArchivo();
  SClientDataSet& f = c.QryArchivos();
  EXPECT_EQ(F(f, "RUT_FILE"), "/home/ana/informe año.pdf");
  EXPECT_EQ(F(f, "ACT_USUA"), "ANA");
  EXPECT_EQ(F(f, "ACT_ESTA"), "A");
  EXPECT_EQ(f.FieldByName("RMT_NOTA").AsInteger(), 4);
  NotesController::Buttons editing;
  editing.post = editing.cancel = true;
  EXPECT_EQ(c.FileButtons(), editing);
  ASSERT_EQ(fileDialog_.History().size(), 1u);
  EXPECT_EQ(fileDialog_.History()[0].request.title, "Archivo a Adicionar");
  f.FieldByName("DES_FILE").SetAsString("Informe del año");
  // Post alone has to reach the server; the count that follows finds the row although nobody
  // called Guardar.
  f.Post();
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM GN_NFILE WHERE RMT_NOTA = 4 AND FOR_NOTA = 'FRMEMPLE'"),
            1);
  EXPECT_EQ(c.QryArchivos().RecordCount(), 1);
  EXPECT_EQ(c.QryArchivos().FieldByName("RUT_FILE").DisplayLabel(), "Archivos");

  c.AbrirArchivo();
  EXPECT_EQ(shell_.Opened(), std::vector<std::string>{"/home/ana/informe año.pdf"});

  // A second controller shares the connection, prompt and clock and differs in the shell alone, so
  // it finds the file row stored above.
  FailingShell failing;
  NotesServices s;
  s.connection = &connection_;
  s.prompt = &prompt_;
  s.shell = &failing;
  s.clock = &clock_;
  NotesController other(std::move(s));
  other.PGenerarNotas("ANA", "FRMEMPLE", "Empleados", "", "", "");
  other.AbrirArchivo();
  // One entry in the history also shows that adding and opening the file earlier raised no
  // message.
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, "Error al Abrir el Archivo: no hay programa asociado");
  EXPECT_EQ(prompt_.History()[0].caption, "Notas Quorix HCM");
}

// Linked employees refer to a saved note, so adding one is refused while the note itself is being
// edited and works again after Cancelar.
TEST_P(QZ_SUITE(NotesEditing), LinkedEmployeesTakeTheirCompanyAndNameAndWaitWhileTheNoteIsEdited) {
  AddNote("FRMEMPLE", 2, "ANA", "U", "", "", "nota");
  NotesController& c = Controller();
  c.PGenerarNotas("ANA", "FRMEMPLE", "Empleados", "", "", "");
  c.Editar();
  EXPECT_THROW(c.NuevoEmpleado(), Error);
  c.Cancelar();

  c.NuevoEmpleado();
  SClientDataSet& e = c.QryEmpleados();
  e.FieldByName("COD_EMPL").SetAsFloat(101);
  // The company is filled in when the code is assigned, before Post, so the user types nothing but
  // the employee's code.
  EXPECT_EQ(e.FieldByName("COD_EMPR").AsInteger(), 1);
  e.Post();
  EXPECT_EQ(
      CountRows(
          "SELECT COUNT(*) FROM GN_CONOT WHERE RMT_NOTA = 2 AND COD_EMPR = 1 AND COD_EMPL = 101"),
      1);
  ASSERT_EQ(c.QryEmpleados().RecordCount(), 1);
  EXPECT_EQ(F(c.QryEmpleados(), "DtfNmbEmpleado"), "Núñez María José");
  EXPECT_EQ(c.QryEmpleados().FieldByName("DtfNmbEmpleado").DisplayLabel(), "Nombre Empleado");

  // A note with linked employees is not deleted under them.
  prompt_.Answer(true);
  // The user has confirmed the deletion, yet the linked employee still blocks it, and the note
  // must remain.
  try {
    c.Eliminar();
    ADD_FAILURE() << "deleted";
  } catch (const Error& err) {
    EXPECT_STREQ(err.what(),
                 "Existen detalles de correo que deben ser eliminados antes de eliminar la nota.");
  }
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM GN_NOTAS"), 1);
}

// Compares the two ways to open a single note. PGenerarNotaUnica finds the user's own notes alone,
// while PVerNota also finds another author's generic note.
TEST_P(QZ_SUITE(NotesEditing), OneNoteOffersOnlyItsOwnButtonsAndAViewedNoteMayBeAnyAuthors) {
  AddNote("FRMEMPLE", 3, "ANA", "U", "COD_EMPL", "101", "de Ana");
  AddNote("FRMEMPLE", 5, "LUIS", "G", "", "", "de Luis");
  AddNote("FRMEMPLE", 6, "LUIS", "U", "", "", "personal de Luis");
  NotesController& c = Controller();
  c.PGenerarNotaUnica("ANA", "FRMEMPLE", "Empleados", "COD_EMPL", "Identificación", "101", 3);
  EXPECT_EQ(c.QryNotas().RecordCount(), 1);
  EXPECT_EQ(c.Caption(), "FRMEMPLE-Identificación-101");
  NotesController::Buttons own;
  own.remove = own.edit = own.post = own.cancel = true;
  EXPECT_EQ(c.NotesButtons(), own);
  // Note 5 exists but belongs to LUIS, and being generic does not help in this mode.
  c.PGenerarNotaUnica("ANA", "FRMEMPLE", "Empleados", "", "", "", 5);
  EXPECT_TRUE(c.QryNotas().IsEmpty());

  // The form name is given in lower case to show that the controller upper-cases it before the
  // exact comparison in SqlVerNota.
  c.PVerNota("ANA", "frmemple", 5);
  EXPECT_EQ(c.Caption(), "Nota");
  ASSERT_EQ(c.QryNotas().RecordCount(), 1);
  EXPECT_EQ(F(c.QryNotas(), "TEM_NOTA"), "de Luis");
  c.PVerNota("ANA", "frmemple", 6);  // another's personal note is his alone
  EXPECT_TRUE(c.QryNotas().IsEmpty());
  EXPECT_EQ(c.StatusPanels()[0], "ANA");
  EXPECT_EQ(c.ReportVariable("gStCodUsua"), "ANA");
  c.FormShow();
  EXPECT_EQ(c.QryUsuarios().RecordCount(), 2);
}

TEST_P(QZ_SUITE(NotesEditing), PrintingHandsTheNotesStatementAndTheRecordToTheOutsideLibrary) {
#ifndef QZ_HAS_QOPNOTA_STUB
  GTEST_SKIP() << "the print library's stand-in is built with the widget targets";
#endif
  // A library that cannot be found gives a null symbol instead of an exception.
  EXPECT_EQ(SuiteLibrarySymbol("QOpNotaQueNoExiste", "PImprimirNota"), nullptr);
  const std::filesystem::path record = MakeTempDir("quorix-print") / "call.txt";
  setenv("QZ_QOPNOTA_RECORD", record.c_str(), 1);
  NotesController& c = Controller();
  c.PGenerarNotas("ANA", "FRMEMPLE", "Empleados", "COD_EMPL", "Identificación", "101");
  c.Imprimir(77);
  unsetenv("QZ_QOPNOTA_RECORD");
  const auto text = ReadFileIfExists(record);
  std::filesystem::remove_all(record.parent_path());
  ASSERT_TRUE(text);
  // One line per argument, in the stub's order: window number, connection, user, statement, alias,
  // value, field and form. The blank line is the empty alias.
  EXPECT_EQ(*text,
            "77\nconnection\nANA\n" + c.QryNotas().CommandText() + "\n\n101\nCOD_EMPL\nFRMEMPLE\n");
}

// TEST_P bodies run only through such an instantiation, so a new suite in this file needs a line
// of its own here.
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(NotesEditing));
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(NotesRefusals));

}  // namespace
}  // namespace quorix::testing

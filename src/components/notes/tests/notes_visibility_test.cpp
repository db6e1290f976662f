// Which notes a user sees and counts, and how notes are numbered, on the real server.

#include <set>

#include "components/notes/notes_button.h"
#include "components/notes/notes_existence.h"
#include "data/client_dataset.h"
#include "notes_fixture.h"

namespace quorix::testing {
namespace {

using QZ_SUITE(NotesVisibility) = NotesTest;

// Collects into a set because the statements give no order. The walk leaves the dataset at its
// end, not on the record it had before.
std::set<std::string> Topics(SClientDataSet& d) {
  std::set<std::string> out;
  for (d.First(); !d.Eof(); d.Next()) out.insert(d.FieldByName("TEM_NOTA").AsString());
  return out;
}

// The notes are laid out so that each one outside the expected sets fails for a single reason:
// another user's personal note, another record, another form, or a value that merely begins the
// same way. PExistenNotas is asked beside the list so that the count and the list stay in
// agreement.
TEST_P(QZ_SUITE(NotesVisibility),
       AUserSeesHisOwnNotesAndTheGenericNotesOfOthersAtFormAndRecordLevel) {
  AddNote("FRMEMPLE", 1, "ANA", "U", "", "", "propia del formulario");
  AddNote("FRMEMPLE", 2, "LUIS", "G", "", "", "genérica de Luis");
  AddNote("FRMEMPLE", 3, "LUIS", "U", "", "", "personal de Luis");
  AddNote("FRMEMPLE", 4, "ANA", "U", "COD_EMPL", "101", "propia del 101");
  AddNote("FRMEMPLE", 5, "LUIS", "G", "COD_EMPL", "101", "genérica del 101");
  AddNote("FRMEMPLE", 6, "LUIS", "U", "COD_EMPL", "101", "personal de Luis del 101");
  AddNote("FRMEMPLE", 7, "ANA", "U", "COD_EMPL", "102", "propia del 102");
  AddNote("FRMOTRA", 1, "ANA", "U", "", "", "de otro formulario");
  // Value 1015 starts with 101, so a prefix comparison would bring this note into the list for
  // record 101.
  AddNote("FRMEMPLE", 8, "ANA", "U", "COD_EMPL", "1015", "propia del 1015");

  NotesController& c = Controller();
  // User and form arrive in lower case although the rows hold upper case.
  c.PGenerarNotas("ana", "frmemple", "Empleados", "", "", "");
  EXPECT_EQ(Topics(c.QryNotas()),
            (std::set<std::string>{"propia del formulario", "genérica de Luis"}));
  EXPECT_TRUE(PExistenNotas(connection_, "ana", "frmemple", "", ""));

  c.PGenerarNotas("ANA", "FRMEMPLE", "Empleados", "COD_EMPL", "Identificación", "101");
  EXPECT_EQ(Topics(c.QryNotas()), (std::set<std::string>{"propia del 101", "genérica del 101"}));
  EXPECT_EQ(c.Caption(), "Empleados-Identificación-101");
  EXPECT_TRUE(PExistenNotas(connection_, "ANA", "FRMEMPLE", "COD_EMPL", "101"));

  // A wildcard in a value matches only itself.
  c.PGenerarNotas("ANA", "FRMEMPLE", "Empleados", "COD_EMPL", "Identificación", "10_");
  // Taken as a pattern, "10_" would match both 101 and 102.
  EXPECT_TRUE(Topics(c.QryNotas()).empty());
  EXPECT_FALSE(PExistenNotas(connection_, "ANA", "FRMEMPLE", "COD_EMPL", "10%"));
  c.PGenerarNotas("%", "FRMEMPLE", "Empleados", "COD_EMPL", "Identificación", "101");
  // As a pattern, the user "%" would stand for everyone and reveal the personal notes; taken
  // literally it owns none, which leaves the generic note.
  EXPECT_EQ(Topics(c.QryNotas()), std::set<std::string>{"genérica del 101"});

  // Luis sees his own personal notes, and Ana's generic ones only.
  auto luis = Connect();
  ASSERT_EQ(Login(*luis, "LUIS", "clave-luis-1", 1), 0);
  // The user comes from the argument and not from the login, since this connection belongs to ANA.
  // Record 102 has just a personal note of hers, so LUIS gets false there.
  EXPECT_TRUE(PExistenNotas(connection_, "LUIS", "FRMEMPLE", "COD_EMPL", "101"));
  EXPECT_FALSE(PExistenNotas(connection_, "LUIS", "FRMEMPLE", "COD_EMPL", "102"));
  EXPECT_FALSE(PExistenNotas(connection_, "LUIS", "FRMOTRA", "", ""));
}

// The value is stored in mixed case and asked for once in upper and once in lower case, so both
// sides must be folded, accented letters included.
TEST_P(QZ_SUITE(NotesVisibility), AccentedRecordValuesMatchWithoutRegardToCase) {
  // On PostgreSQL the database's upper() decides, by the cluster's locale.
  if (IsPostgres() && CountRows("SELECT COUNT(*) WHERE upper('ñ') = 'Ñ'") == 0)
    GTEST_SKIP() << "this cluster's locale does not map the case of accented letters";
  AddNote("FRMEMPLE", 1, "ANA", "U", "APE_EMPL", "Núñez", "nota de Núñez");
  EXPECT_TRUE(PExistenNotas(connection_, "ANA", "FRMEMPLE", "APE_EMPL", "NÚÑEZ"));
  NotesController& c = Controller();
  c.PGenerarNotas("ANA", "FRMEMPLE", "Empleados", "APE_EMPL", "Apellido", "núñez");
  EXPECT_EQ(Topics(c.QryNotas()), std::set<std::string>{"nota de Núñez"});
}

// Numbers run per form and count the notes of all users, also those the current user cannot see;
// otherwise two authors could be given the same number.
TEST_P(QZ_SUITE(NotesVisibility), NumbersStartAtOneAndContinueFromTheHighestOfTheFormAcrossUsers) {
  NotesController& c = Controller();
  c.PGenerarNotas("ANA", "FRM_A", "Formulario A", "", "", "");
  c.Nuevo();
  c.QryNotas().FieldByName("TEM_NOTA").SetAsString("primera");
  c.Guardar();
  EXPECT_EQ(c.QryNotas().FieldByName("RMT_NOTA").AsInteger(), 1);
  EXPECT_EQ(c.FRMT_NOTA(), 1);

  AddNote("FRM_A", 7, "LUIS", "U", "", "", "de Luis, no visible");
  // If the underscore worked as a wildcard, FRM_A would take in FRMXA and the next number would be
  // 21 instead of 8.
  AddNote("FRMXA", 20, "ANA", "U", "", "", "un nombre que FRM_A no debe abarcar");
  c.Nuevo();
  c.QryNotas().FieldByName("TEM_NOTA").SetAsString("segunda");
  c.Guardar();
  EXPECT_EQ(c.QryNotas().FieldByName("RMT_NOTA").AsInteger(), 8);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM GN_NOTAS WHERE FOR_NOTA = 'FRM_A'"), 3);
  EXPECT_TRUE(c.gBoModificado());
}

// The button listens to a dataset that already has a scroll handler. It must add its own reaction
// without displacing that handler, and give it back when detached.
TEST_P(QZ_SUITE(NotesVisibility), TheButtonFollowsTheFormsDatasetAndKeepsItsHandlers) {
  AddNote("FRMEMPLE", 1, "ANA", "U", "COD_EMPL", "101", "del 101");
  TClientDataSet employees;
  employees.SetFieldDefs({{"COD_EMPL", FieldType::Float, 0, false, false}});
  employees.CreateDataSet();
  int scrolls = 0;
  employees.AfterScroll = [&](TDataSet&) { ++scrolls; };
  NotesButton button;
  button.Forma = "FRMEMPLE";
  button.TituloForma = "Empleados";
  button.Campo = "COD_EMPL";
  button.Usuario = "ANA";
  button.Servidor = &connection_;
  std::vector<std::string> glyphs;
  button.OnGlyph = [&](const std::string& g) { glyphs.push_back(g); };
  button.SetDataSet(&employees);
  // Record 101 has a note and 102 has none, so moving between them must change the glyph.
  for (double code : {101.0, 102.0}) {
    employees.Append();
    employees.FieldByName("COD_EMPL").SetAsFloat(code);
    employees.Post();
  }
  employees.First();
  EXPECT_EQ(button.Glyph(), "NOTASB");
  employees.Next();
  EXPECT_EQ(button.Glyph(), "NOTAS");
  EXPECT_GE(scrolls, 2);

  NotesRequest asked;
  // Replaces the opening of the window by a recorder, which lets Click be checked by the request
  // it builds from the current record.
  button.OpenNotes = [&](const NotesRequest& r) { asked = r; };
  employees.First();
  button.Click();
  EXPECT_EQ(asked.pNombreCampo, "COD_EMPL");
  EXPECT_EQ(asked.pTemaCampo, "101");
  EXPECT_EQ(asked.pTituloForma, "Empleados");
  EXPECT_EQ(button.Glyph(), "NOTASB");
  EXPECT_FALSE(button.ExistenNotas());

  button.SetDataSet(nullptr);
  const int before = scrolls;
  employees.Next();
  // Exactly one more call: the form's handler survives the detaching and is not run twice. The
  // second detaching below must do no harm.
  EXPECT_EQ(scrolls, before + 1);
  button.SetDataSet(nullptr);
  NotesButton unbound;
  unbound.Campo = "COD_EMPL";
  // With no connection to ask, Click has to throw.
  EXPECT_THROW(unbound.Click(), Error);
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(NotesVisibility));

}  // namespace
}  // namespace quorix::testing

// Mail-merge definitions on the real application server: the proposal and the saved number,
// every "&Generar" refusal, saving with its checks, running a saved definition, changing one,
// and deleting some with their files but never a file outside the merge folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "data/client_dataset.h"
#include "framework/report/tests/report_server_fixture.h"
#include "framework/word/word_data_file.h"
#include "framework/word/word_merge_actions.h"
#include "framework/word/word_merge_controller.h"
#include "framework/word/word_merge_paths.h"
#include "platform/error.h"
#include "platform/recording_progress.h"
#include "platform/recording_shell.h"
#include "platform/scripted_prompt.h"
#include "platform/tests/temp_dir.h"

namespace quorix::testing {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that tabs and line ends are compared exactly. A file that cannot be opened
// gives an empty string.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class QZ_SUITE(WordMergeTest) : public ReportServerTest {
 protected:
  void SetUp() override {
    ReportServerTest::SetUp();
    if (!Ready()) return;
    const char* old = ::getenv("XDG_DESKTOP_DIR");
    // Copied into a string because the pointer from getenv may no longer be valid after setenv;
    // TearDown restores this value or removes the variable if there was none.
    oldDesktop_ = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_DESKTOP_DIR", (desktop_ / "Escritorio").c_str(), 1);
    folder_ = desktop_ / "Escritorio" / kCarpetaCombinacionWord;
    // Four fields, of which the chooser is expected to offer only COD_EMPL and NOM_EMPL.
    rows_.SetFieldDefs({{"COD_EMPR", FieldType::String, 4},
                        {"COD_EMPL", FieldType::String, 10},
                        {"NOM_EMPL", FieldType::String, 30},
                        {"CAS_CONT", FieldType::String, 4}});
    rows_.CreateDataSet();
    for (const char* name : {"Ana", "Luis"}) {
      rows_.Append();
      // The code is "E" plus the initial, giving EA for Ana and EL for Luis.
      rows_.FieldByName("COD_EMPL").SetValue(Variant(std::string("E") + name[0]));
      rows_.FieldByName("NOM_EMPL").SetValue(Variant(name));
      rows_.Post();
    }
    // Only this field gets a label, so a header line shows both cases: "Nombre" for it and the
    // bare field name for COD_EMPL.
    rows_.FieldByName("NOM_EMPL").SetDisplayLabel("Nombre");
  }
  void TearDown() override {
    if (oldDesktop_)
      ::setenv("XDG_DESKTOP_DIR", oldDesktop_->c_str(), 1);
    else
      ::unsetenv("XDG_DESKTOP_DIR");
    ReportServerTest::TearDown();
  }
  // Inserts the row directly, without the controller's checks, so tests can start from definitions
  // whose files are missing or lie outside the folder. The form name has to equal the program
  // given in Open and Run, or the definition would not be found.
  void Saved(int number, const std::string& name, const fs::path& plan, const fs::path& data,
             const std::string& fields) {
    Exec("INSERT INTO GN_CWORD (ACT_USUA, ACT_HORA, ACT_ESTA, FOR_CWOR, RMT_CWOR, NOM_CWOR, "
         "RUT_PLAN, RUT_DATA, CAM_GENE) VALUES ('ANA', CURRENT_TIMESTAMP, 'A', 'QEmple', ?, ?, ?, "
         "?, ?)",
         {Variant(number), Variant(name), Variant(plan.string()), Variant(data.string()),
          Variant(fields)});
  }
  std::unique_ptr<WordMergeController> Open(bool auditor = false) {
    auto c = std::make_unique<WordMergeController>(prompt_, progress_, shell_);
    c->Iniciar(connection_, 1, "ANA", "QEmple", auditor, "TFrmEmpleados", &rows_, "Empleados");
    c->CargarCampos(rows_);
    return c;
  }
  WordMergeRunContext Run() {
    return {connection_, "QEmple", &rows_, prompt_, progress_, shell_, folder_, "Quorix - E"};
  }

  testing_support::TempDir desktop_;
  std::optional<std::string> oldDesktop_;
  fs::path folder_;
  TClientDataSet rows_;
  ScriptedPrompt prompt_;
  RecordingProgress progress_;
  RecordingShell shell_;
};

TEST_P(QZ_SUITE(WordMergeTest), ProposesTheSmallestFreeNumberFromTheCountAndSavesAfterTheHighest) {
  Saved(1, "Uno", "/x/a.docx", "/x/a.txt", "COD_EMPL");
  Saved(3, "Tres", "/x/b.docx", "/x/b.txt", "COD_EMPL");
  auto c = Open();
  EXPECT_EQ(c->Caption(), "Quorix - Empleados");
  std::vector<std::string> offered;
  for (const ChooserEntry& e : c->Fields().Available()) offered.push_back(e.code);
  EXPECT_EQ(offered, (std::vector<std::string>{"COD_EMPL", "NOM_EMPL"}));

  // Proposing also creates the merge folder, which the later writes in this test depend on.
  const WordMergeController::Proposal p = c->Proponer();
  EXPECT_TRUE(fs::is_directory(folder_));
  EXPECT_EQ(p.folder, folder_.string() + "/");
  // Two saved (1 and 3): from 2 + 1 = 3, the first free number is 4.
  EXPECT_EQ(p.number, 4);
  EXPECT_EQ(p.name, "Combinación Word 4");
  // The number is padded to two digits, and the ending is the form's object name given to Iniciar.
  EXPECT_EQ(p.dataFile, "CW_Data04_TFrmEmpleados.txt");
  EXPECT_EQ(p.templateFile, "CW_Plan04_TFrmEmpleados.docx");
  const std::string data = JoinFolderAndFile(p.folder, p.dataFile);
  const std::string plan = JoinFolderAndFile(p.folder, p.templateFile);

  c->Fields().ChooseAll();
  EXPECT_EQ(c->ListaCamposGenerados(), "COD_EMPL,NOM_EMPL");
  ASSERT_TRUE(c->Generar(data));
  // Every column ends with a tab, the last one included, so a line of two fields has two tabs
  // before its line feed.
  EXPECT_EQ(Bytes(data), "COD_EMPL\tNombre\t\nEA\tAna\t\nEL\tLuis\t\n");
  c->Plantilla(plan, data);
  ASSERT_TRUE(fs::is_regular_file(plan));
  EXPECT_EQ(shell_.Opened(), std::vector<std::string>{plan});

  prompt_.Answer(false);
  // Answering "no" returns false and keeps the generated state and chosen fields, which is why the
  // same call can succeed next.
  EXPECT_FALSE(c->GuardarReporte("  Cartas  ", plan, data));
  prompt_.Answer(true);
  ASSERT_TRUE(c->GuardarReporte("  Cartas  ", plan, data));
  EXPECT_EQ(prompt_.History().back().text, kPreguntaGuardarCombinacion);
  EXPECT_EQ(c->SavedNumber(), 4);
  EXPECT_TRUE(c->Created());
  // A successful save resets the controller: the fields go back to unchosen and data must be
  // generated again.
  EXPECT_FALSE(c->Generated());
  EXPECT_TRUE(c->Fields().Chosen().empty());
  const auto rows = Rows(connection_.AppServer(),
                         "SELECT RMT_CWOR, NOM_CWOR, RUT_PLAN, RUT_DATA, CAM_GENE, ACT_ESTA, "
                         "ACT_USUA FROM GN_CWORD WHERE RMT_CWOR = 4");
  ASSERT_EQ(rows.size(), 1u);
  // The name was passed with blanks around it and is stored trimmed.
  EXPECT_EQ(rows[0][1].AsString(), "Cartas");
  EXPECT_EQ(rows[0][2].AsString(), plan);
  EXPECT_EQ(rows[0][3].AsString(), data);
  EXPECT_EQ(rows[0][4].AsString(), "COD_EMPL,NOM_EMPL");
  EXPECT_EQ(rows[0][5].AsString(), "A");
  EXPECT_EQ(rows[0][6].AsString(), "ANA");
}

TEST_P(QZ_SUITE(WordMergeTest), GenerarAndGuardarRefuseWithTheirMessages) {
  auto c = Open();
  const std::string data = (folder_ / "d.txt").string();
  const std::string plan = (folder_ / "p.docx").string();
  // Needed for its side effect: it creates folder_, and std::ofstream would not create the
  // directory for the files written below.
  c->Proponer();
  // The refusals are met one at a time: no fields, blank file name, no records, closed dataset.
  // Each step puts right or goes past the one before, and the last message in the prompt's history
  // tells which check answered.
  EXPECT_FALSE(c->Generar(data));
  EXPECT_EQ(prompt_.History().back().text, kSinCamposWord);
  c->Fields().ChooseAll();
  EXPECT_FALSE(c->Generar(folder_.string() + "/  "));
  EXPECT_EQ(prompt_.History().back().text, kSinArchivoDatos);
  while (rows_.RecordCount() > 0) rows_.Delete();
  EXPECT_FALSE(c->Generar(data));
  EXPECT_EQ(prompt_.History().back().text, kQuerySinRegistros);
  rows_.Close();
  EXPECT_FALSE(c->Generar(data));
  EXPECT_EQ(prompt_.History().back().text, kSinDatosAbiertos);
  // None of the refused calls may leave a data file behind.
  EXPECT_FALSE(fs::exists(data));

  // Turns a refusal into its message so that it can be compared in one line; the prompt is set to
  // "yes" so that the question does not stop the save.
  auto guardar = [&](const std::string& p, const std::string& d) -> std::string {
    prompt_.Answer(true);
    try {
      c->GuardarReporte("X", p, d);
    } catch (const Error& e) {
      return e.what();
    }
    return "saved";
  };
  const std::string prefix = kErrorGuardandoPlantilla;
  // Neither file exists yet, and the data file is the one reported; once it is there, the template
  // is.
  EXPECT_EQ(guardar(plan, data), prefix + kArchivoDatosNoExiste);
  std::ofstream(data) << "x";
  EXPECT_EQ(guardar(plan, data), prefix + kPlantillaNoExiste);
  testing_support::TempDir outside;
  std::ofstream(outside / "p.docx") << "x";
  // Both files exist here, so the only thing left to refuse is the template's location.
  EXPECT_NE(guardar((outside / "p.docx").string(), data).find("no está dentro de la carpeta"),
            std::string::npos);

  // A field list longer than the column is refused, not cut.
  std::vector<FieldDef> defs;
  // Ten names of 13 characters and twenty of 14 make 410, and 29 commas bring the list to 439,
  // well over the 255 the message names.
  for (int i = 0; i < 30; ++i)
    defs.push_back({"CAMPO_LARGO_" + std::to_string(i), FieldType::String, 4});
  TClientDataSet wide;
  wide.SetFieldDefs(defs);
  wide.CreateDataSet();
  c->CargarCampos(wide);
  c->Fields().ChooseAll();
  std::ofstream(plan) << "x";
  const std::string refusal = guardar(plan, data);
  EXPECT_NE(refusal.find("caben 255"), std::string::npos) << refusal;
  EXPECT_TRUE(Rows(connection_.AppServer(), "SELECT * FROM GN_CWORD").empty());
}

TEST_P(QZ_SUITE(WordMergeTest), RunningASavedDefinitionRewritesTheDataAndOpensTheTemplate) {
  fs::create_directories(folder_);
  const fs::path data = folder_ / "CW_Data01_T.txt", plan = folder_ / "CW_Plan01_T.docx";
  // YA_NO_ESTA is not in the dataset and is expected to drop out, while the other two keep the
  // saved order, name before code, and not the dataset's.
  Saved(1, "Cartas", plan, data, "NOM_EMPL,YA_NO_ESTA,COD_EMPL");

  EXPECT_THROW(ClickCombinacionWord(Run(), "&1 Cartas"), Error);  // template missing
  std::ofstream(plan) << "plantilla";
  // The template now exists, so the error must be about the data file, with its full path in the
  // text.
  try {
    ClickCombinacionWord(Run(), "&1 Cartas");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), std::string(kErrorAperturaCombinacion) +
                                         "Archivo de Datos para Combinación " + data.string() +
                                         " no Encontrato.");
  }
  std::ofstream(data) << "viejo";
  // Declining the overwrite keeps the old data but still opens the template. That is the first of
  // the two openings counted below; the accepted run is the second.
  prompt_.Answer(false);
  ClickCombinacionWord(Run(), "&1 Cartas");
  EXPECT_EQ(Bytes(data), "viejo");
  prompt_.Answer(true);
  ClickCombinacionWord(Run(), "&1 Cartas");
  EXPECT_EQ(Bytes(data), "Nombre\tCOD_EMPL\t\nAna\tEA\t\nLuis\tEL\t\n");
  EXPECT_EQ(shell_.Opened(), (std::vector<std::string>{plan.string(), plan.string()}));
  ClickCombinacionWord(Run(), "&9 Otra");  // no such definition: nothing
  EXPECT_EQ(shell_.Opened().size(), 2u);
}

// "&Generar" with the database the server in this process has open as the data file.
TEST_P(QZ_SUITE(WordMergeTest), ADataFileThatIsTheOpenDatabaseIsNotWritten) {
  if (IsPostgres()) GTEST_SKIP() << "a PostgreSQL database is no file of this machine";
  auto c = Open();
  c->Proponer();
  c->Fields().ChooseAll();
  // The database file already exists, so without a "yes" the generation would end at the overwrite
  // question and never reach the refusal under test.
  prompt_.Answer(true);  // overwrite the existing file
  try {
    c->Generar(target_);
    ADD_FAILURE();
  } catch (const Error& e) {
    // Searches within the message because the reason arrives behind the data file error's own
    // prefix.
    EXPECT_NE(std::string(e.what()).find("No se puede escribir en \"" + target_ +
                                         "\": es la base de datos abierta"),
              std::string::npos)
        << e.what();
  }
  // A fresh connection that can still log in shows that the database survived the attempt.
  EXPECT_EQ(Login(*Connect(), "ANA", "clave-ana-1", 1), 0);
}

TEST_P(QZ_SUITE(WordMergeTest), DeletingTakesFilesAndRowsButNothingOutsideTheFolder) {
  fs::create_directories(folder_);
  testing_support::TempDir outside;
  const fs::path foreign = outside / "importante.txt";
  std::ofstream(foreign) << "no borrar";
  std::ofstream(folder_ / "a.docx") << "a";
  std::ofstream(folder_ / "a.txt") << "a";
  // Three cases: both files present, a data file outside the folder, and files that do not exist.
  Saved(1, "Propia", folder_ / "a.docx", folder_ / "a.txt", "COD_EMPL");
  Saved(2, "Ajena", folder_ / "b.docx", foreign, "COD_EMPL");
  Saved(3, "Sin archivos", folder_ / "c.docx", folder_ / "c.txt", "COD_EMPL");
  WordMergeStore store(connection_);
  const WordMergeDeletion done = EliminarCombinaciones(store, "QEmple", {1, 2, 3}, folder_);
  // Missing files do not keep a row from being deleted, and the refusal of 2 does not stop 3 from
  // being handled.
  EXPECT_EQ(done.deleted, (std::vector<int>{1, 3}));
  ASSERT_EQ(done.refusals.size(), 1u);
  EXPECT_NE(done.refusals[0].find(foreign.string()), std::string::npos);
  EXPECT_EQ(Bytes(foreign), "no borrar");
  EXPECT_FALSE(fs::exists(folder_ / "a.docx"));
  EXPECT_FALSE(fs::exists(folder_ / "a.txt"));
  // The refused definition keeps its row, so the user can still see and correct it.
  const auto left = Rows(connection_.AppServer(), "SELECT RMT_CWOR FROM GN_CWORD");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0][0].AsInteger(), 2);
  // Running it does not overwrite the foreign file either.
  prompt_.Answer(true);
  // Without this template the run would already fail for the missing file, and the check below
  // would pass for the wrong reason.
  std::ofstream(folder_ / "b.docx") << "b";
  EXPECT_THROW(ClickCombinacionWord(Run(), "&2 Ajena"), Error);
  EXPECT_EQ(Bytes(foreign), "no borrar");
}

TEST_P(QZ_SUITE(WordMergeTest), EditingChecksAndChangesNameAndPaths) {
  fs::create_directories(folder_);
  Saved(5, "Vieja", folder_ / "p.docx", folder_ / "d.txt", "COD_EMPL");
  WordMergeEditor editor(connection_, prompt_, "QEmple", folder_, "Quorix - E");
  ASSERT_EQ(editor.Cargar().size(), 1u);
  // ShownOf splits each stored path into a folder with its closing slash and a file name.
  WordMergeEditor::Shown s = WordMergeEditor::ShownOf(editor.Definitions()[0]);
  EXPECT_EQ(s, (WordMergeEditor::Shown{"Vieja", folder_.string() + "/", "d.txt",
                                       folder_.string() + "/", "p.docx"}));
  auto refusal = [&](WordMergeEditor::Shown v) -> std::string {
    prompt_.Answer(true);
    try {
      editor.Actualizar(5, v);
    } catch (const Error& e) {
      return e.what();
    }
    return "changed";
  };
  const std::string prefix = kErrorAperturaCombinacion;
  // Each case starts from the valid values and spoils one, so the message can only come from that
  // field.
  WordMergeEditor::Shown v = s;
  // A name made only of blanks counts as empty.
  v.name = " ";
  EXPECT_EQ(refusal(v), prefix + kNombreInvalido);
  v = s;
  v.dataFile = "";
  EXPECT_EQ(refusal(v), prefix + kArchivoDatosInvalido);
  v = s;
  v.templateFile = "";
  EXPECT_EQ(refusal(v), prefix + kPlantillaInvalida);
  prompt_.Answer(false);
  v = s;
  v.name = "Nueva";
  // A declined question is a plain false, not an error, and nothing is changed.
  EXPECT_FALSE(editor.Actualizar(5, v));
  EXPECT_EQ(prompt_.History().back().text, kPreguntaCambiarCombinacion);
  // The name is still "Nueva" from the declined attempt, so this call changes name and data file
  // together. e.txt was never created: the edit does not ask for the file to exist.
  v.dataFile = "e.txt";
  EXPECT_EQ(refusal(v), "changed");
  // The editor's own list shows the change without another Cargar, which the edit window depends
  // on when it refills.
  EXPECT_EQ(editor.Definitions()[0].name, "Nueva");
  EXPECT_EQ(editor.Definitions()[0].datos, (folder_ / "e.txt").string());
}

// TEST_P only defines the cases; they run once the suite is instantiated.
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(WordMergeTest));

}  // namespace
}  // namespace quorix::testing

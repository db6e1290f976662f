// The mail-merge windows offscreen on the real application server: the merge window from the
// proposal to the saved definition (texts, buttons, the chosen list's pixels), the edit and the
// delete windows, and the master form's Word submenu running and deleting a saved merge.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "data/client_dataset.h"
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/ui/frm_forma_maestro.h"
#include "framework/ui/word/tfrm_crear_word.h"
#include "framework/ui/word/tfrm_editar_word.h"
#include "framework/ui/word/tfrm_eliminar_word.h"
#include "framework/ui/word/word_merge_menu.h"
#include "framework/word/word_merge_paths.h"
#include "platform/recording_progress.h"
#include "platform/recording_shell.h"
#include "platform/scripted_file_dialog.h"
#include "platform/scripted_prompt.h"
#include "platform/tests/temp_dir.h"
#include "session/application.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so line ends and tabs are compared as written. A missing file gives an
// empty string, which makes a content check fail.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// How many colours the list's viewport shows: one while it is empty.
int Colours(QListWidget& list) {
  QApplication::processEvents();  // the list lays its items out when the events are handled
  // Grabs what is really painted, so a list that holds items but doesn't draw them still counts
  // one colour.
  const QImage image = list.viewport()->grab().toImage();
  std::vector<QRgb> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (std::find(seen.begin(), seen.end(), image.pixel(x, y)) == seen.end())
        seen.push_back(image.pixel(x, y));
  return static_cast<int>(seen.size());
}

class QZ_SUITE(WordWindows) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base class doesn't stop this method by itself; without the return it would go
    // on to start the server.
    if (IsSkipped()) return;
    StartServer();
    ::setenv("XDG_DESKTOP_DIR", (desktop_ / "Escritorio").c_str(), 1);
    ::setenv("QUORIX_HOME", (desktop_ / "home").c_str(), 1);
    // Only the path is set here. The merge window's test relies on the window to make the folder,
    // while the other two create it themselves.
    folder_ = desktop_ / "Escritorio" / kCarpetaCombinacionWord;
    // The application object is shared by the tests, so it is reset before this test's own prompt,
    // progress and file dialog are put in.
    Application().Reset();
    Application().SetPrompt(&prompt_);
    Application().SetProgress(&progress_);
    Application().SetFileDialog(&files_);
    // The transport has to be in place before Open, which needs it to reach the server.
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    // Login returns 0 on success and fills answer_, which the master form's test later hands to
    // IniciarSobre.
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1, &answer_, &error), 0)
        << error;
    Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI) VALUES "
         "(1, 'VENTAS', 'Ventas del mes', 100)");
    main_.SetRemoteServer(&connection_);
    main_.ProviderName = "DtsPTemporal";
    main_.SMainTable = "IG_VARIA";
    main_.SetCommandText("SELECT COD_VARI, NOM_VARI FROM IG_VARIA");
    main_.Open();
    // Only NOM_VARI gets a label, so the tests can tell labels from field names: the chosen list
    // and the data file show "Nombre", while the saved definition keeps NOM_VARI.
    main_.FieldByName("NOM_VARI").SetDisplayLabel("Nombre");
  }
  void TearDown() override {
    // The form goes first because it is bound to main_ and the connection, which are closed after
    // it.
    form_.reset();
    main_.Close();
    connection_.Close();
    ::unsetenv("XDG_DESKTOP_DIR");
    ::unsetenv("QUORIX_HOME");
    ServerTest::TearDown();
  }
  // Writes a merge definition straight into the table, under the program name QZelmi that the
  // tests load by. It stores the two paths but creates no files; a test that needs them writes
  // them itself.
  void Saved(int number, const std::string& name, const fs::path& plan, const fs::path& data) {
    Exec("INSERT INTO GN_CWORD (ACT_USUA, ACT_HORA, ACT_ESTA, FOR_CWOR, RMT_CWOR, NOM_CWOR, "
         "RUT_PLAN, RUT_DATA, CAM_GENE) VALUES ('ANA', CURRENT_TIMESTAMP, 'A', 'QZelmi', ?, ?, ?, "
         "?, 'COD_VARI,NOM_VARI')",
         {Variant(number), Variant(name), Variant(plan.string()), Variant(data.string())});
  }

  testing_support::TempDir desktop_;
  fs::path folder_;
  ScriptedPrompt prompt_;
  RecordingProgress progress_;
  ScriptedFileDialog files_;
  RecordingShell shell_;
  SDCOMConnection connection_;
  SClientDataSet main_{"QryMaestro"};
  Variant answer_;
  std::unique_ptr<TfrmFormaMaestro> form_;
};

TEST_P(QZ_SUITE(WordWindows), MergeWindowGeneratesOpensTheTemplateAndSaves) {
  TFrmCrearWord window(prompt_, progress_, shell_, files_);
  window.Controller().Iniciar(connection_, 1, "ANA", "QZelmi", false, "frmIgVaria", &main_,
                              "Variables");
  window.Controller().CargarCampos(main_);
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(window.windowTitle(), "Quorix - Variables");
  const QString folder = QString::fromStdString(folder_.string() + "/");
  EXPECT_EQ(window.DataFolderLabel().text(), folder);
  EXPECT_EQ(window.TemplateFolderLabel().text(), folder);
  EXPECT_EQ(window.NameBox().text(), "Combinación Word 1");
  EXPECT_EQ(window.DataFileBox().text(), "CW_Data01_frmIgVaria.txt");
  EXPECT_EQ(window.TemplateFileBox().text(), "CW_Plan01_frmIgVaria.docx");
  // There is no data file to merge yet, so the template button stays off until "&Generar" has run.
  EXPECT_FALSE(window.Button("BtnPlantilla").isEnabled());
  EXPECT_TRUE(window.Button("BtnPlantilla").isDefault());
  EXPECT_EQ(window.Button("BtnGuardar").toolTip(), "Guardar en el Menú");
  EXPECT_EQ(window.Available().count(), 2);
  // An empty list paints its background alone; the same count after choosing must be above one,
  // which proves the items are drawn.
  EXPECT_EQ(Colours(window.Chosen()), 1);

  QTest::mouseClick(&window.Button("chooseAll"), Qt::LeftButton);
  EXPECT_EQ(window.Chosen().item(1)->text(), "Nombre");
  EXPECT_GT(Colours(window.Chosen()), 1);
  QTest::mouseClick(&window.Button("BtnGenerar"), Qt::LeftButton);
  // An empty history means that generating neither asked nor reported anything.
  EXPECT_TRUE(prompt_.History().empty());
  // The columns end with a tab, the last one too, and the first line carries the display labels.
  EXPECT_EQ(Bytes(folder_ / "CW_Data01_frmIgVaria.txt"),
            "COD_VARI\tNombre\t\nVENTAS\tVentas del mes\t\n");
  ASSERT_TRUE(window.Button("BtnPlantilla").isEnabled());
  QTest::mouseClick(&window.Button("BtnPlantilla"), Qt::LeftButton);
  EXPECT_TRUE(fs::is_regular_file(folder_ / "CW_Plan01_frmIgVaria.docx"));
  EXPECT_EQ(shell_.Opened(),
            std::vector<std::string>{(folder_ / "CW_Plan01_frmIgVaria.docx").string()});

  // The answer is queued before the click, because the question is asked and answered while the
  // click is being handled.
  prompt_.Answer(true);
  QTest::mouseClick(&window.Button("BtnGuardar"), Qt::LeftButton);
  // No answer left over proves that the question was really asked.
  EXPECT_EQ(prompt_.PendingAnswers(), 0u);
  EXPECT_TRUE(window.Controller().Created());
  // Saving starts the window afresh: the choice is empty, the save button is off, and the proposed
  // name and file numbers go from 1 to 2.
  EXPECT_FALSE(window.Button("BtnGuardar").isEnabled());
  EXPECT_EQ(window.Chosen().count(), 0);
  EXPECT_EQ(Colours(window.Chosen()), 1);
  EXPECT_EQ(window.NameBox().text(), "Combinación Word 2");
  EXPECT_EQ(window.DataFileBox().text(), "CW_Data02_frmIgVaria.txt");
  const auto rows =
      Rows(connection_.AppServer(),
           "SELECT RMT_CWOR, NOM_CWOR, CAM_GENE FROM GN_CWORD WHERE FOR_CWOR = 'QZelmi'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].AsInteger(), 1);
  EXPECT_EQ(rows[0][1].AsString(), "Combinación Word 1");
  // The definition stores field names, not the labels shown in the list.
  EXPECT_EQ(rows[0][2].AsString(), "COD_VARI,NOM_VARI");

  // Without a chosen field "&Generar" says so.
  QTest::mouseClick(&window.Button("BtnGenerar"), Qt::LeftButton);
  EXPECT_EQ(prompt_.History().back().text, kSinCamposWord);
}

TEST_P(QZ_SUITE(WordWindows), EditAndDeleteWindows) {
  fs::create_directories(folder_);
  Saved(1, "Cartas", folder_ / "p1.docx", folder_ / "d1.txt");
  Saved(2, "Sobres", folder_ / "p2.docx", folder_ / "d2.txt");
  // Only the second merge gets real files, since it is the one deleted below; the first keeps just
  // its row in the table.
  std::ofstream(folder_ / "p2.docx") << "p";
  std::ofstream(folder_ / "d2.txt") << "d";

  TFrmEditarWord edit(prompt_, files_);
  edit.Cargar(connection_, "Variables", "QZelmi", folder_);
  edit.show();
  EXPECT_EQ(edit.windowTitle(), "Quorix - Variables");
  ASSERT_EQ(edit.Names().count(), 2);
  edit.Names().setCurrentRow(1);
  EXPECT_EQ(edit.NameBox().text(), "Sobres");
  EXPECT_EQ(edit.DataFolderLabel().text(), QString::fromStdString(folder_.string() + "/"));
  EXPECT_EQ(edit.DataFileBox().text(), "d2.txt");
  EXPECT_EQ(edit.TemplateFileBox().text(), "p2.docx");
  // Nothing differs from the saved merge yet; typing a new name is what enables the button.
  EXPECT_FALSE(edit.UpdateButton().isEnabled());
  // Selects the old text so that the typed name replaces it instead of being added to it.
  edit.NameBox().selectAll();
  QTest::keyClicks(&edit.NameBox(), "Sobres grandes");
  ASSERT_TRUE(edit.UpdateButton().isEnabled());
  prompt_.Answer(true);
  QTest::mouseClick(&edit.UpdateButton(), Qt::LeftButton);
  EXPECT_EQ(prompt_.History().back().text, kPreguntaCambiarCombinacion);
  EXPECT_FALSE(edit.UpdateButton().isEnabled());
  EXPECT_EQ(edit.Names().item(1)->text(), "Sobres grandes");

  TFrmEliminarWord del(prompt_);
  del.Cargar(connection_, "Variables", "QZelmi");
  ASSERT_EQ(del.Grid().rowCount(), 2);
  // The delete window reads the table itself, so the new name here shows that the update was saved
  // and not just displayed.
  EXPECT_EQ(del.Grid().item(1, 1)->text(), "Sobres grandes");
  del.Grid().selectRow(1);
  // A refusal leaves the window unconfirmed, and Eliminar then returns false without deleting, so
  // the same window can be answered again.
  prompt_.Answer(false);
  del.Aceptar();
  EXPECT_FALSE(del.Confirmed());
  EXPECT_FALSE(del.Eliminar(folder_));
  prompt_.Answer(true);
  del.Aceptar();
  EXPECT_EQ(prompt_.History().back().text, kPreguntaEliminarCombinaciones);
  ASSERT_TRUE(del.Confirmed());
  // Aceptar only records the confirmation; this separate call removes the table row and both
  // files.
  EXPECT_TRUE(del.Eliminar(folder_));
  EXPECT_FALSE(fs::exists(folder_ / "p2.docx"));
  EXPECT_FALSE(fs::exists(folder_ / "d2.txt"));
  const auto left = Rows(connection_.AppServer(), "SELECT RMT_CWOR FROM GN_CWORD");
  ASSERT_EQ(left.size(), 1u);
  // The merge that wasn't selected is still there.
  EXPECT_EQ(left[0][0].AsInteger(), 1);
}

TEST_P(QZ_SUITE(WordWindows), TheMasterFormsWordSubmenuRunsAndDeletesASavedMerge) {
  fs::create_directories(folder_);
  Saved(1, "Cartas", folder_ / "p1.docx", folder_ / "d1.txt");
  std::ofstream(folder_ / "p1.docx") << "p";
  // Old content that the run must replace with fresh data.
  std::ofstream(folder_ / "d1.txt") << "viejo";
  main_.Close();
  form_ = std::make_unique<TfrmFormaMaestro>();
  form_->setWindowTitle("Variables");
  // Has to match the program name that Saved writes, or the submenu wouldn't find the merge.
  form_->NombrePrograma = "QZelmi";
  form_->SetShell(&shell_);
  form_->BindMainDataset(&main_);
  form_->IniciarSobre(connection_, answer_, "ANA", "1", "", "BRIDGE");
  form_->show();
  QApplication::processEvents();
  auto* menu = form_->findChild<QMenu*>("MnuWord");
  ASSERT_NE(menu, nullptr);
  for (const char* name : {"MnuWordInsertar", "MnuWordEliminar", "MnuWordEditar"})
    EXPECT_NE(form_->findChild<QAction*>(name), nullptr) << name;

  RebuildWordList(*form_);
  // Saved merges come after the fixed items, so with one saved merge the last action is its row.
  QAction* row = menu->actions().back();
  ASSERT_EQ(row->text(), "&1 Cartas");
  prompt_.Answer(true);
  row->trigger();
  // Nine characters cover the eight of COD_VARI and its tab, enough to show that the old text has
  // been replaced.
  EXPECT_EQ(Bytes(folder_ / "d1.txt").substr(0, 9), "COD_VARI\t");
  EXPECT_EQ(shell_.Opened(), std::vector<std::string>{(folder_ / "p1.docx").string()});

  // "&Eliminar": the delete window answers from inside its own modal loop.
  QTimer::singleShot(0, [this] {
    auto* del = qobject_cast<TFrmEliminarWord*>(QApplication::activeModalWidget());
    // A failure here leaves only the lambda, not the whole test.
    ASSERT_NE(del, nullptr);
    del->Grid().selectRow(0);
    prompt_.Answer(true);
    del->Aceptar();
  });
  form_->findChild<QAction*>("MnuWordEliminar")->trigger();
  // Checked after trigger has returned, when the menu action has also done the deletion that
  // Aceptar only confirmed.
  EXPECT_FALSE(fs::exists(folder_ / "d1.txt"));
  EXPECT_TRUE(Rows(connection_.AppServer(), "SELECT RMT_CWOR FROM GN_CWORD").empty());
  EXPECT_EQ(menu->actions().size(), 3);  // only the fixed items are left
}

// Runs each test of the suite once per transport, which the fixture picks up through Connect.
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(WordWindows));

}  // namespace
}  // namespace quorix::testing

// The master form's exports on the real application server, offscreen: the menu entries and the
// toolbar buttons, the field chooser shown over the form, the files read back by the sqlite3
// shell and openpyxl, and byte for byte for the text.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <fstream>

#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/ancestor/ancestor_shared.h"
#include "framework/logic/window_definitions.h"
#include "framework/ui/frm_defined_window.h"
#include "framework/ui/frm_excelex.h"
#include "framework/ui/frm_forma_maestro.h"
#include "framework/ui/master_exports.h"
#include "platform/file_io.h"
#include "platform/recording_progress.h"
#include "platform/recording_shell.h"
#include "platform/scripted_file_dialog.h"
#include "platform/scripted_prompt.h"
#include "platform/tests/temp_dir.h"
#include "session/application.h"
#include "testing/test_backend.h"
#include "widgets/ui/qx_list_codigo.h"

namespace quorix::testing {
namespace {

// Failures travel in the returned text instead of being thrown: a pipe that can't be opened gives
// "popen failed" and a non-zero exit status appends "[failed]". The callers compare the whole
// output with one expected string, so either case shows up in the failed comparison. Only standard
// output is captured.
std::string RunCommand(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  std::string out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  if (::pclose(pipe) != 0) out += "[failed]";
  return out;
}

// Matches the text exactly, mnemonic ampersand included, so "Exportar a Excel" would not find
// "&Exportar a Excel". The text is taken as UTF-8 and the first match wins. It returns null when
// nothing matches, and most callers trigger the result unchecked, so a renamed entry must be
// changed in the tests too.
QAction* ExportEntry(TfrmFormaMaestro& form, const char* text) {
  for (QAction* top : form.MMnFrm()->actions())
    if (top->text() == "E&xportar")
      for (QAction* a : top->menu()->actions())
        if (a->text() == QString::fromUtf8(text)) return a;
  return nullptr;
}

// A progress window that notes whether the hourglass is on when the writing starts.
class CursorProgress : public RecordingProgress {
 public:
  void Begin(const std::string& caption, const std::string& text, int total) override {
    // Qt returns null here when no override cursor is set, so the pointer is tested before its
    // shape is read.
    const QCursor* cursor = QApplication::overrideCursor();
    // One element is added per Begin, so comparing the vector with {true} checks two things: the
    // writing started exactly once, and the hourglass was on at that moment.
    busyAtBegin.push_back(cursor && cursor->shape() == Qt::WaitCursor);
    // The base class still has to record the call, because the Access test reads the progress text
    // from it.
    RecordingProgress::Begin(caption, text, total);
  }
  std::vector<bool> busyAtBegin;
};

// Works the chooser once it is shown: every field chosen (or the given rows), then OK.
void ChooseOnShow(std::vector<int> rows, QString* title, QStringList* offered) {
  // The zero timer fires in the next event loop to run, which is the chooser's own once it is
  // shown modally. ChooseOnShow must therefore be called before the click or trigger that opens
  // the chooser, since that call doesn't return until the chooser closes. The rows are copied into
  // the lambda, but title and offered are written through pointers and must outlive it.
  QTimer::singleShot(0, [rows, title, offered] {
    auto* f = qobject_cast<TFrmExcelex*>(QApplication::activeModalWidget());
    if (!f) return;
    // No hourglass while the user chooses.
    *title = QApplication::overrideCursor() ? QString("busy") : f->windowTitle();
    *offered = f->LstCdgDatos().Codigos();
    if (rows.empty()) {
      f->findChild<QToolButton*>("SpdBttnAsociaTodo")->click();
    } else {
      // Rows are zero-based positions in the offered list: {1, 3} out of COD_EMPR, COD_VARI,
      // NOM_VARI, MET_SATI selects COD_VARI and MET_SATI.
      for (int r : rows) f->LstCdgDatos().item(r)->setSelected(true);
      f->findChild<QToolButton*>("SpdBttnAsociaUno")->click();
    }
    f->findChild<QPushButton*>("BtnAceptar")->click();
  });
}

class QZ_SUITE(MasterExportsWindow) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be checked again here
    // before the server is used.
    if (IsSkipped()) return;
    setenv("QUORIX_HOME", dir_.Path().c_str(), 1);
    // Inserted with VENTAS first, while the main query sorts by COD_VARI, so the exports must list
    // COSTOS first. The amounts 100.5 and 80 show how each format writes a fraction and a whole
    // number.
    Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI) VALUES "
         "(1, 'VENTAS', 'Ventas del mes', 100.5), (1, 'COSTOS', 'Costos del mes', 80)");
    Application().Reset();
    Application().SetPrompt(&prompt_);
    Application().SetFileDialog(&files_);
    Application().SetProgress(&progress_);
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    // The login fills answer_, which IniciarSobre takes below, so it must succeed before the form
    // is started. The company, 1, is the same in both calls.
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1, &answer_, &error), 0)
        << error;
    main_.SetRemoteServer(&connection_);
    main_.ProviderName = "DtsPTemporal";
    main_.SMainTable = "IG_VARIA";
    // ACT_USUA is selected here but is absent from the fields the chooser is expected to offer, so
    // the Excel test also checks that this column is held back.
    main_.SetCommandText(
        "SELECT COD_EMPR, COD_VARI, NOM_VARI, MET_SATI, ACT_USUA FROM IG_VARIA ORDER BY COD_VARI");
    form_ = std::make_unique<TfrmFormaMaestro>();
    form_->NombrePrograma = "frmIgVaria";
    form_->SetShell(&shell_);
    // The dataset is bound before IniciarSobre and show, so the form starts with its rows source
    // in place.
    form_->BindMainDataset(&main_);
    form_->IniciarSobre(connection_, answer_, "ANA", "1", "", "BRIDGE");
    form_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The form goes first because it is bound to main_, which in turn uses connection_. This also
    // runs after a skipped or failed SetUp, when form_ may still be empty; resetting an empty
    // pointer does nothing.
    form_.reset();
    main_.Close();
    connection_.Close();
    // The application holds pointers to members of this fixture, so they are withdrawn before the
    // fixture is destroyed.
    Application().SetFileDialog(nullptr);
    Application().SetProgress(nullptr);
    ServerTest::TearDown();
  }

  testing_support::TempDir dir_;
  ScriptedPrompt prompt_;
  ScriptedFileDialog files_;
  CursorProgress progress_;
  RecordingShell shell_;
  SDCOMConnection connection_;
  // The dataset's name reaches the output: the tests expect it as the worksheet title and as the
  // table name in the database file.
  SClientDataSet main_{"QryIgVaria"};
  Variant answer_;
  std::unique_ptr<TfrmFormaMaestro> form_;
};

TEST_P(QZ_SUITE(MasterExportsWindow), TextAndXmlFromTheMenu) {
  ASSERT_NE(ExportEntry(*form_, "Texto"), nullptr);
  files_.Answer(dir_ / "variables.txt");
  ExportEntry(*form_, "Texto")->trigger();
  // The streamed message is evaluated only when the expectation fails, that is when the history
  // has an entry, so at(0) is not reached on an empty history.
  EXPECT_TRUE(prompt_.History().empty()) << prompt_.History().at(0).text;
  // Every row one line, and no header line.
  EXPECT_EQ(ReadFileIfExists(dir_ / "variables.txt").value_or("<none>"),
            "1\tCOSTOS\tCostos del mes\t80\n"
            "1\tVENTAS\tVentas del mes\t100.5\n");

  files_.Answer(dir_ / "variables.xml");
  ExportEntry(*form_, "XML")->trigger();
  // Index 1 is the XML request, as the text export above already used the file dialog once.
  EXPECT_EQ(files_.History().at(1).request.filters.at(0).pattern, "*.xml");
  const std::string xml = ReadFileIfExists(dir_ / "variables.xml").value_or("");
  EXPECT_NE(xml.find("COD_VARI=\"VENTAS\""), std::string::npos) << xml;
}

TEST_P(QZ_SUITE(MasterExportsWindow), TheExcelButtonShowsTheChooserAndOpensTheWorkbook) {
  QString title;
  QStringList offered;
  files_.Answer(dir_ / "variables.xlsx");
  ChooseOnShow({1, 3}, &title, &offered);
  form_->findChild<QToolButton*>("SpExportaExcel")->click();
  EXPECT_TRUE(prompt_.History().empty()) << prompt_.History().at(0).text;
  EXPECT_EQ(title, "Quorix HCM - Exportar Excel");
  EXPECT_EQ(offered, (QStringList{"COD_EMPR", "COD_VARI", "NOM_VARI", "MET_SATI"}));
  // rfind with position 0 is a prefix test. The rest of the suggested name is left unchecked.
  EXPECT_EQ(files_.History().at(0).request.fileName.rfind("frmIgVaria_", 0), 0u);
  EXPECT_EQ(shell_.Opened(), (std::vector<std::string>{(dir_ / "variables.xlsx").string()}));
  EXPECT_EQ(progress_.busyAtBegin, (std::vector<bool>{true}));
  // A null cursor means that each hourglass set during the export was also taken off again.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The stream is a temporary, closed at the end of this statement, so the script is complete on
  // disk before Python starts.
  std::ofstream(dir_ / "read.py") << "import openpyxl,sys\n"
                                     "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                     "print(ws.title)\n"
                                     "for r in ws.iter_rows(values_only=True): print(r)\n";
  // Python prints strings in quotes, so the bare 80 and 100.5 prove that the cells hold numbers
  // and not text.
  EXPECT_EQ(RunCommand(std::string(QZ_PYTHON) + " '" + (dir_ / "read.py").string() + "' '" +
                       (dir_ / "variables.xlsx").string() + "'"),
            "QryIgVaria\n('COD_VARI', 'MET_SATI')\n('COSTOS', 80)\n('VENTAS', 100.5)\n");
}

TEST_P(QZ_SUITE(MasterExportsWindow), TheExportStatementReadsThroughTheProgramsDataset) {
  MasterExportsWiring* exports = MasterExportsWiring::Of(*form_);
  ASSERT_NE(exports, nullptr);
  // With its own statement the export offers that statement's two fields instead of the main
  // query's, and the sheet is titled with the program's name, frmIgVaria, instead of QryIgVaria.
  exports->gStSqlExcel = "SELECT COD_VARI, NOM_VARI FROM IG_VARIA";
  QString title;
  QStringList offered;
  files_.Answer(dir_ / "propio.xlsx");
  ChooseOnShow({}, &title, &offered);
  ExportEntry(*form_, "&Exportar a Excel")->trigger();
  EXPECT_TRUE(prompt_.History().empty()) << prompt_.History().at(0).text;
  EXPECT_EQ(offered, (QStringList{"COD_VARI", "NOM_VARI"}));
  EXPECT_EQ(exports->gStSqlExcel, "SELECT COD_VARI, NOM_VARI FROM IG_VARIA");
  // The export must leave its temporary dataset closed and, as checked just above, the statement
  // unchanged, so that it can be run again.
  EXPECT_FALSE(exports->CdsTmpExpExcel().Active());
  EXPECT_EQ(exports->CdsTmpExpExcel().Name(), "frmIgVaria");
  std::ofstream(dir_ / "read.py") << "import openpyxl,sys\n"
                                     "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                     "print(ws.title, [c.value for c in ws['A']])\n";
  EXPECT_EQ(RunCommand(std::string(QZ_PYTHON) + " '" + (dir_ / "read.py").string() + "' '" +
                       (dir_ / "propio.xlsx").string() + "'"),
            "frmIgVaria ['COD_VARI', 'COSTOS', 'VENTAS']\n");
}

TEST_P(QZ_SUITE(MasterExportsWindow), TheDetailsAreOfferedAndACancelExportsNothing) {
  SClientDataSet detail("QryHistorico");
  ExportarConDetalle_Agregar(&detail, "Histórico");
  // Minus one is the cancelled choice; 0 would be the standard export and 1 the first registered
  // detail.
  prompt_.AnswerOption(-1);
  ExportEntry(*form_, "&Exportar a Excel")->trigger();
  // Taken out before the first ASSERT, which could leave the function while the shared list still
  // referred to this local dataset.
  ExportarConDetalle_Eliminar(&detail);
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, "Exportar a Excel");
  EXPECT_EQ(prompt_.History()[0].options,
            (std::vector<std::string>{"Exportación estándar", "Histórico"}));
  EXPECT_TRUE(files_.History().empty());
}

TEST_P(QZ_SUITE(MasterExportsWindow), TheAccessButtonWritesTheDatabaseOrSaysWhatIsMissing) {
  // This test reads the messages as the standard handler shows them, without the error window.
  Application().OnException = nullptr;
  QString title;
  QStringList offered;
  files_.Answer(dir_ / "variables.sqlite");
  ChooseOnShow({}, &title, &offered);
  form_->findChild<QToolButton*>("spAccessExport")->click();
  EXPECT_EQ(title, "Quorix HCM - Exportar MS Access");
  // The first query lists the column names and declared types, the second the rows. SQLite gives a
  // DOUBLE column real affinity, so 80 comes back as 80.0 here while the text export writes 80.
  EXPECT_EQ(RunCommand("sqlite3 -separator '|' '" + (dir_ / "variables.sqlite").string() +
                       "' 'SELECT name, type FROM pragma_table_info(\"QryIgVaria\"); "
                       "SELECT * FROM \"QryIgVaria\";'"),
            "COD_EMPR|SMALLINT\nCOD_VARI|VARCHAR (15)\nNOM_VARI|VARCHAR (50)\nMET_SATI|DOUBLE\n"
            "1|COSTOS|Costos del mes|80.0\n1|VENTAS|Ventas del mes|100.5\n");
  EXPECT_EQ(progress_.Text(), "Exportando MS Access, espere por favor.");

  // With the dataset closed the export must stop at the message, so no chooser is scheduled for
  // this second run.
  main_.Close();
  ExportEntry(*form_, "Exportar a MS Acces&s")->trigger();
  // A single entry also proves that the successful export above asked and reported nothing.
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].kind, ScriptedPrompt::Kind::Error);
  EXPECT_EQ(prompt_.History()[0].text, "No ha seleccionado registros para Exportar.");
}

TEST_P(QZ_SUITE(MasterExportsWindow), AWindowsDetailsAreOfferedAndFollowItsCurrentRecord) {
  // Employee 10 exists in both companies and has two contracts in company 1, while employee 20 has
  // one. Filtering by company alone would export three contracts, and standing on employee 10 two,
  // so the single line "20 1" proves that the detail follows the current record.
  Exec(
      "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL) VALUES (1, 10, 'Ana'), (1, 20, 'Luis'), "
      "(2, 10, 'Otra')");
  Exec("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, SAL_BASI) VALUES "
       "(1, 10, 1, 1000), (1, 10, 2, 1500), (1, 20, 1, 2000), (2, 10, 9, 1)");
  const WindowDefinition* window = FindWindowDefinition("frmBiEmple");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(FindWindowDetail(*window, "contratos"), nullptr);
  EXPECT_EQ(FindWindowDetail(*window, "1"), FindWindowDetail(*window, "Contratos"));
  // The window of the definition registers its details for the export.
  const int registered = LibraryShared().exportList ? LibraryShared().exportList->Count() : 0;
  auto form = std::make_unique<TfrmDefinedWindow>(*window);
  form->SetShell(&shell_);
  ASSERT_EQ(LibraryShared().exportList->Count(), registered + 1);
  TClientDataSet* detail = LibraryShared().exportList->Items(registered).DataSet();
  EXPECT_EQ(detail->Name(), "QryNmContr");
  form->IniciarSobre(connection_, answer_, "ANA", "1", "", "BRIDGE");
  form->show();
  QApplication::processEvents();
  SClientDataSet& employees = form->MainQuery();
  // Moves the window to employee 20 before exporting; the detail's rows depend on this position.
  ASSERT_TRUE(employees.Locate("COD_EMPL", Variant(20.0)));

  prompt_.AnswerOption(1);
  QString title;
  QStringList offered;
  files_.Answer(dir_ / "contratos.xlsx");
  ChooseOnShow({}, &title, &offered);
  ExportEntry(*form, "&Exportar a Excel")->trigger();
  ASSERT_EQ(prompt_.History().size(), 1u) << prompt_.History().back().text;
  EXPECT_EQ(prompt_.History()[0].options,
            (std::vector<std::string>{"Exportación estándar", "Contratos"}));
  // The script finds the columns by their header titles, so their order in the sheet doesn't
  // matter, and min_row=2 skips the header row.
  std::ofstream(dir_ / "read.py")
      << "import openpyxl,sys\n"
         "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
         "h=[c.value for c in ws[1]]\n"
         "for r in ws.iter_rows(min_row=2, values_only=True):\n"
         " print(r[h.index('Empleado')], r[h.index('Número de Contrato')])\n";
  EXPECT_EQ(RunCommand(std::string(QZ_PYTHON) + " '" + (dir_ / "read.py").string() + "' '" +
                       (dir_ / "contratos.xlsx").string() + "'"),
            "20 1\n");
  form.reset();
  // Destroyed, the form frees the export list or, when it stays, leaves the detail out of it.
  const TQDatasetToExportList* list = LibraryShared().exportList.get();
  EXPECT_TRUE(list == nullptr || list->IndexOf(detail) == -1);
}

// TEST_P bodies run only for an instantiated suite; without this line none of the tests above
// would run.
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(MasterExportsWindow));

}  // namespace
}  // namespace quorix::testing

// The export actions of a maintenance window on the real application server: the option chooser
// of the detail datasets, the export statement, the field chooser's decisions and the four files.

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>

#include "data/client_dataset.h"
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/ancestor/dataset_to_export.h"
#include "framework/export/export_fields.h"
#include "framework/export/master_export_actions.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/recording_progress.h"
#include "platform/recording_shell.h"
#include "platform/scripted_file_dialog.h"
#include "platform/scripted_prompt.h"
#include "platform/tests/temp_dir.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

using testing_support::TempDir;

// The chooser as a user works it: it fills the lists like the window, picks the codes it was
// told (all when none), records the dataset it was shown on, and accepts or cancels.
class ScriptedChooser : public IExportChooser {
 public:
  // The services are held by reference, so the chooser must not outlive them; the fixture fills
  // them in SetUp, before a test builds its chooser.
  explicit ScriptedChooser(const ExportServices& services) : services_(services) {}
  bool PStGn_CamposExp(TDataSet& ds, const std::string& userType) override {
    return Run(ds, userType, ExportTarget::Spreadsheet);
  }
  bool AccessExport(TDataSet& ds, const std::string& userType) override {
    return Run(ds, userType, ExportTarget::Database);
  }
  // Codes are looked up in the offered list, and one that isn't there is skipped without an error,
  // so a test that depends on the list should check offered too.
  std::vector<std::string> pick;
  bool accept = true;
  TDataSet* shownOn = nullptr;
  std::string shownStatement, caption;
  std::vector<std::string> offered;

 private:
  // Both targets end here, so a test sees the same records whichever button led to the chooser.
  // The members are overwritten on each showing and describe the last one.
  bool Run(TDataSet& ds, const std::string& userType, ExportTarget target) {
    shownOn = &ds;
    // Taken while the dataset is still shown: an export statement may be put back after the click,
    // and then it could no longer be read from outside.
    if (auto* cds = dynamic_cast<TClientDataSet*>(&ds)) shownStatement = cds->CommandText();
    ExcelexController c;
    c.Fill(ds, userType, target);
    caption = c.Caption();
    offered.clear();
    // Copied before anything is chosen, so the list is the full offer whatever Choose does to
    // Available().
    for (const ChooserEntry& e : c.Fields().Available()) offered.push_back(e.code);
    if (pick.empty()) {
      c.Fields().ChooseAll();
    } else {
      for (const std::string& code : pick) {
        // The position is looked up afresh for each code, because a choice already made may have
        // shifted the entries.
        const auto& a = c.Fields().Available();
        for (size_t i = 0; i < a.size(); ++i)
          if (a[i].code == code) c.Fields().Choose({static_cast<int>(i)});
      }
    }
    // With accept at false the && stops before Accept, so a cancelled chooser asks for no file and
    // needs no queued answer.
    return accept && c.Accept(ds, services_);
  }
  const ExportServices& services_;
};

// One window's export state, built against the server: main_ is open on company 1, detail_ is
// closed, and export_ is handed out on request. Tests register details and queue answers, then
// call the click handlers with source_.
class QZ_SUITE(ExportActionsTest) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so it has to be checked here
    // before the database is touched.
    if (IsSkipped()) return;
    // Company 1 has two employees and company 2 has one, so a lost company condition shows up as
    // an extra row.
    Exec("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, ACT_USUA) VALUES "
         "(1, 10, 'Ana', 'Núñez', 'QZADMIN'), (1, 20, 'Luis', 'Pérez', 'QZADMIN'), "
         "(2, 40, 'Otro', 'X', 'QZADMIN')");
    // Three contracts belong to company 1 and one to company 2; an export limited to company 1
    // therefore has 3 rows.
    Exec("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, SAL_BASI) VALUES "
         "(1, 10, 1, 'A', 1000), (1, 10, 2, 'R', 1500), (1, 20, 1, 'A', 2000), (2, 40, 1, 'A', 1)");
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1, nullptr, &error), 0) << error;
    for (SClientDataSet* ds : {&main_, &detail_, &export_}) {
      ds->SetRemoteServer(&connection_);
      ds->ProviderName = "DtsPTemporal";
      ds->AutoApply = false;
    }
    main_.SetCommandText("SELECT * FROM BI_EMPLE WHERE COD_EMPR = :COD_EMPR ORDER BY COD_EMPL");
    main_.Params().ParamByName("COD_EMPR").SetAsSmallInt(1);
    main_.Open();
    // Left closed and without a condition on purpose: it is the export that adds the main
    // dataset's condition and opens it.
    detail_.SetCommandText("SELECT COD_EMPR, COD_EMPL, NRO_CONT, SAL_BASI FROM NM_CONTR");
    services_.files = &files_;
    services_.progress = &progress_;
    services_.shell = &shell_;
    services_.programName = "frmBiEmple";
    services_.clock = &clock_;
    // Every switch is recorded in order, so a test can tell that the hourglass went on once and
    // off once.
    services_.hourglass = [this](bool on) { hourglass_.push_back(on); };
    source_.main = &main_;
    // source_ points at the fixture's own members, so details added or statements changed later in
    // a test are seen without filling it again.
    source_.details = &details_;
    source_.exportSql = &exportSql_;
    source_.exportDataSet = [this]() -> TClientDataSet& {
      // Counts the requests, so a test can prove that an export never asked for this dataset.
      ++exportAsked_;
      return export_;
    };
    source_.userType = "C";
  }
  void TearDown() override {
    // The datasets are closed before the connection they read through. googletest calls TearDown
    // after a skipped SetUp as well, when none of them was opened.
    for (SClientDataSet* ds : {&main_, &detail_, &export_}) ds->Close();
    connection_.Close();
    ServerTest::TearDown();
  }
  std::string Text(const std::filesystem::path& file) {
    // A missing file turns into a readable text, so a comparison fails with a clear message and
    // not with an exception.
    return ReadFileIfExists(file).value_or("<no file>");
  }
  // The rows of a text export, first column only.
  static std::vector<std::string> FirstColumn(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // Only lines ended by a line feed count; a rest without one is dropped. "1\tAna\n1\tLuis\n"
    // gives {"1", "1"}, and a line without tabs is returned whole.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      out.push_back(text.substr(start, text.find_first_of("\t\n", start) - start));
    return out;
  }

  SDCOMConnection connection_;
  // Declared after connection_, so they are destroyed before it.
  SClientDataSet main_{"QryBiEmple"}, detail_{"QryContratos"}, export_{"CdsTmpExpExcel"};
  TQDatasetToExportList details_;
  std::string exportSql_;
  int exportAsked_ = 0;
  TempDir dir_;
  ScriptedPrompt prompt_;
  ScriptedFileDialog files_;
  RecordingProgress progress_;
  RecordingShell shell_;
  FixedClock clock_{EncodeDateTime(2026, 5, 6, 7, 8, 9, 0)};
  std::vector<bool> hourglass_;
  ExportServices services_;
  MasterExportSource source_;
};

TEST_P(QZ_SUITE(ExportActionsTest), WithoutDetailsTheMainDatasetGoesToAWorkbookThatIsOpened) {
  ScriptedChooser chooser(services_);
  chooser.pick = {"NOM_EMPL", "COD_EMPL"};
  MasterExports exports(prompt_, chooser, services_);
  // Answers are queued before the click, because the dialog is asked inside the call.
  files_.Answer(dir_ / "empleados.xlsx");
  EXPECT_TRUE(exports.SpBExcelClick(source_));

  EXPECT_TRUE(prompt_.History().empty());  // no option chooser without details
  EXPECT_EQ(chooser.shownOn, &main_);
  EXPECT_EQ(chooser.caption, "Quorix HCM - Exportar Excel");
  ASSERT_EQ(files_.History().size(), 1u);
  const FileRequest& asked = files_.History()[0].request;
  // The proposed name is the program name plus the fixed clock's time, 2026-05-06 07:08:09. The
  // user's answer wins over it, so the workbook is opened as empleados.xlsx.
  EXPECT_EQ(asked.fileName, "frmBiEmple_20260506_070809.xlsx");
  EXPECT_EQ(asked.defaultExtension, "xlsx");
  EXPECT_EQ(shell_.Opened(), (std::vector<std::string>{(dir_ / "empleados.xlsx").string()}));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "empleados.xlsx"));
  EXPECT_EQ(progress_.Caption(), "Quorix HCM - Exportar Excel");
  EXPECT_EQ(hourglass_, (std::vector<bool>{true, false}));
  EXPECT_EQ(exportAsked_, 0);
}

TEST_P(QZ_SUITE(ExportActionsTest), TheOptionChooserOffersTheDetailsAndCancelExportsNothing) {
  details_.Add(&detail_, "Contratos");
  ScriptedChooser chooser(services_);
  MasterExports exports(prompt_, chooser, services_);

  // -1 stands for a cancelled option chooser: the click returns false before the field chooser is
  // shown, so shownOn stays null.
  prompt_.AnswerOption(-1);
  EXPECT_FALSE(exports.SpBExcelClick(source_));
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, "Exportar a Excel");
  EXPECT_EQ(prompt_.History()[0].options,
            (std::vector<std::string>{"Exportación estándar", "Contratos"}));
  EXPECT_EQ(prompt_.History()[0].defaultIndex, 0);
  EXPECT_EQ(chooser.shownOn, nullptr);

  // The first option exports the main dataset even with details registered.
  prompt_.AnswerOption(0);
  files_.Answer(dir_ / "main.xlsx");
  EXPECT_TRUE(exports.SpBExcelClick(source_));
  EXPECT_EQ(chooser.shownOn, &main_);

  // The detail: its statement under the main statement's condition and order, the main params.
  prompt_.AnswerOption(1);
  // The field chooser is cancelled here, so no file answer is queued. By then the detail has been
  // opened with its new statement, which is what the next checks read.
  chooser.accept = false;
  EXPECT_FALSE(exports.SpBExcelClick(source_));
  EXPECT_EQ(chooser.shownOn, &detail_);
  EXPECT_EQ(chooser.shownStatement, "SELECT COD_EMPR, COD_EMPL, NRO_CONT, SAL_BASI FROM NM_CONTR\n"
                                    "WHERE COD_EMPR = :COD_EMPR \nORDER BY COD_EMPL");
  // Contracts 1 and 2 of employee 10 and contract 1 of employee 20. The row of company 2 is
  // missing, which shows that the main dataset's parameter value 1 was passed on.
  EXPECT_EQ(detail_.RecordCount(), 3);
  EXPECT_EQ(files_.PendingAnswers(), 0u);
}

TEST_P(QZ_SUITE(ExportActionsTest), TheExportStatementIsRestoredAndItsDatasetClosedAtTheEnd) {
  // A detail that sets the window's export statement before it is exported.
  details_.Add(&detail_, "Contratos", [this](TQDatasetToExportItem&) {
    // The callback fills the window's export statement, and with one set the export goes through
    // export_ instead of the detail's own dataset.
    exportSql_ = "SELECT C.COD_EMPL, C.SAL_BASI, E.NOM_EMPL FROM NM_CONTR C "
                 "JOIN BI_EMPLE E ON E.COD_EMPR = C.COD_EMPR AND E.COD_EMPL = C.COD_EMPL";
  });
  detail_.SetCommandText("SELECT * FROM NM_CONTR C WHERE C.IND_ACTI = 'A'");
  // The dataset is set on the item again after its statement has changed, here and further down;
  // keep the two calls together.
  details_.Items(0).SetDataSet(&detail_);
  main_.Close();
  main_.SetCommandText("SELECT * FROM BI_EMPLE WHERE COD_EMPR = :COD_EMPR ORDER BY COD_EMPL");
  main_.Open();
  ScriptedChooser chooser(services_);
  MasterExports exports(prompt_, chooser, services_);
  // The empty statement is the state that has to come back after the export, whether it fails or
  // succeeds.
  exportSql_ = "";
  prompt_.AnswerOption(1);
  // The failing click never reaches the save dialog, so this answer stays queued and serves the
  // second export below, which writes contratos.xlsx.
  files_.Answer(dir_ / "contratos.xlsx");
  // "COD_EMPR" of the main condition is ambiguous in the join: the server's refusal comes back
  // as the export's own error, and the statement and dataset are put back.
  try {
    exports.SpBExcelClick(source_);
    FAIL() << "no error";
  } catch (const Error& e) {
    // rfind with position 0 tests for a prefix, so the server's own wording after it may differ
    // between databases.
    EXPECT_EQ(std::string(e.what()).rfind("Error al Exportar a Excel: ", 0), 0u) << e.what();
  }
  EXPECT_EQ(exportSql_, "");
  // The export dataset was asked for once, so the failure came while using it, and it was closed
  // again all the same.
  EXPECT_EQ(exportAsked_, 1);
  EXPECT_FALSE(export_.Active());
  EXPECT_EQ(chooser.shownOn, nullptr);

  // A statement that names its columns: the chooser is shown on the export dataset.
  details_.Items(0).OnBeforeExport = [this](TQDatasetToExportItem&) {
    // With a single table the main condition on COD_EMPR and the order on COD_EMPL each match one
    // column, so the server accepts the statement.
    exportSql_ = "SELECT C.COD_EMPL, C.NRO_CONT, C.SAL_BASI FROM NM_CONTR C";
  };
  detail_.SetCommandText("SELECT * FROM NM_CONTR C");
  details_.Items(0).SetDataSet(&detail_);
  prompt_.AnswerOption(1);
  chooser.pick = {"NRO_CONT"};
  EXPECT_TRUE(exports.SpBExcelClick(source_));
  EXPECT_EQ(chooser.shownOn, &export_);
  // These are the columns of the export statement; the detail's own SELECT * would have offered
  // more.
  EXPECT_EQ(chooser.offered, (std::vector<std::string>{"COD_EMPL", "NRO_CONT", "SAL_BASI"}));
  EXPECT_EQ(exportSql_, "");
  EXPECT_FALSE(export_.Active());
  EXPECT_TRUE(std::filesystem::exists(dir_ / "contratos.xlsx"));
}

TEST_P(QZ_SUITE(ExportActionsTest), TheDesktopDatabaseTakesTheChosenFields) {
  ScriptedChooser chooser(services_);
  chooser.pick = {"COD_EMPL", "NOM_EMPL"};
  MasterExports exports(prompt_, chooser, services_);
  files_.Answer(dir_ / "empleados.sqlite");
  EXPECT_TRUE(exports.spAccessExportClick(source_));
  EXPECT_EQ(chooser.caption, "Quorix HCM - Exportar MS Access");
  EXPECT_EQ(files_.History()[0].request.filters[0].pattern, "*.sqlite");
  EXPECT_EQ(progress_.Text(), "Exportando MS Access, espere por favor.");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "empleados.sqlite"));
  // Unlike the workbook, the finished database is not opened through the shell.
  EXPECT_TRUE(shell_.Opened().empty());

  // Cancelled save dialog: no file.
  files_.Answer(std::nullopt);
  EXPECT_FALSE(exports.spAccessExportClick(source_));

  // With the main dataset closed the export raises an error of its own, where a cancelled dialog
  // merely returns false.
  main_.Close();
  try {
    exports.spAccessExportClick(source_);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "No ha seleccionado registros para Exportar.");
  }
}

TEST_P(QZ_SUITE(ExportActionsTest), TheAuditorAloneSeesTheAuditColumns) {
  ScriptedChooser chooser(services_);
  // Cancelling keeps the loop free of file dialogs; the offered list is recorded before the
  // cancel.
  chooser.accept = false;
  MasterExports exports(prompt_, chooser, services_);
  // offered is rebuilt on every showing, so no type sees the list of the one before. The audit
  // column is expected for "A" and must be absent for "C" and "D".
  for (const char* type : {"C", "D", "A"}) {
    source_.userType = type;
    exports.SpBExcelClick(source_);
    const bool audit = std::find(chooser.offered.begin(), chooser.offered.end(), "ACT_USUA") !=
                       chooser.offered.end();
    EXPECT_EQ(audit, std::string(type) == "A") << type;
  }
}

TEST_P(QZ_SUITE(ExportActionsTest), TextAndXmlWriteTheMainDatasetWhereTheUserSays) {
  ScriptedChooser chooser(services_);
  MasterExports exports(prompt_, chooser, services_);
  files_.Answer(dir_ / "empleados.txt");
  EXPECT_TRUE(exports.Texto1Click(source_));
  EXPECT_EQ(files_.History()[0].request.defaultExtension, "txt");
  // Every row one line of the data fields without the audit columns, and no header line.
  const std::string text = Text(dir_ / "empleados.txt");
  // The first field is the company code, 1 for both employees; the employee code would have read
  // 10 and 20.
  EXPECT_EQ(FirstColumn(text), (std::vector<std::string>{"1", "1"}));
  const std::string first = text.substr(0, text.find('\n'));
  // Tabs stand between the fields, so a line of n fields has n - 1 of them, hence the + 1.
  EXPECT_EQ(static_cast<size_t>(std::count(first.begin(), first.end(), '\t')) + 1,
            TextExportFields(main_, "C").size())
      << first;
  EXPECT_EQ(text.find("ACT_USUA"), std::string::npos);

  files_.Answer(dir_ / "empleados.xml");
  EXPECT_TRUE(exports.MnuIExportXMLClick(source_));
  EXPECT_EQ(files_.History()[1].request.filters[0].description, "Archivos XML");
  TClientDataSet back("back");
  // Read into a fresh dataset with no connection, so whatever it shows can come from the file
  // alone.
  back.LoadFromFile((dir_ / "empleados.xml").string());
  EXPECT_EQ(back.RecordCount(), 2);
  EXPECT_EQ(back.FieldByName("APE_EMPL").AsString(), "Núñez");

  // Stopped by the user: no file.
  progress_.StopAt(0);
  files_.Answer(dir_ / "parado.txt");
  EXPECT_FALSE(exports.Texto1Click(source_));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "parado.txt"));
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(ExportActionsTest));

}  // namespace
}  // namespace quorix::testing

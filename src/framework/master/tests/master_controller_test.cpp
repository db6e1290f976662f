// The decisions of the master maintenance form on the real application server, over both
// transports (and on PostgreSQL in the postgres build): the start on the login answer, rights by
// user type, company changes, the positioned first load, the record hooks, copy and paste with
// the audit fields, the audit stamp and the colours kept on closing.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/master/connection_line.h"
#include "framework/master/master_controller.h"
#include "framework/master/master_help.h"
#include "platform/date_time.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/recording_shell.h"
#include "platform/scripted_prompt.h"
#include "session/application.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

// What the window was told, as it stands.
struct RecordingMasterView : IMasterView {
  // The recorder keeps only the last value of each call. Several fields start at the opposite of
  // what the tests expect, so a call that never came shows up: the group flags start true where
  // false is expected, and the selected index starts at -2 where 0 is expected.
  NavigatorButtons buttons = 0;
  bool editEnabled = true, autoEdit = true, consult = true, print = true;
  bool groupDelRec = true, groupDelSql = true, groupUpdRec = true, groupUpdSql = true;
  int auditorColumns = 0;
  std::vector<std::string> codes, names;
  int selected = -2;
  std::string records, company, user, program, line;
  bool ownCompany = false, varFlags = false;
  uint32_t engineColor = 0;
  ToolLists lists;
  int listsShown = 0;

  void ShowNavigatorButtons(NavigatorButtons b) override { buttons = b; }
  void EnableEditButton(bool e) override { editEnabled = e; }
  void SetAutoEdit(bool on) override { autoEdit = on; }
  void EnableQuery(bool e) override { consult = e; }
  void EnablePrint(bool e) override { print = e; }
  void ShowGroupMenus(bool a, bool b, bool c, bool d) override {
    groupDelRec = a, groupDelSql = b, groupUpdRec = c, groupUpdSql = d;
  }
  void AddAuditorColumns() override { ++auditorColumns; }
  void FillCompanies(const std::vector<std::string>& c,
                     const std::vector<std::string>& n) override {
    codes = c, names = n;
  }
  void SelectCompany(int index) override { selected = index; }
  void ShowRecordCount(const std::string& t) override { records = t; }
  void ShowCompanyName(const std::string& t) override { company = t; }
  void ShowUser(const std::string& t) override { user = t; }
  void ShowProgram(const std::string& t) override { program = t; }
  void PaintStatusPanels(bool own) override { ownCompany = own; }
  void PaintEnginePanel(uint32_t c) override { engineColor = c; }
  void ShowConnectionLine(const std::string& t) override { line = t; }
  void EnableVarFlags(bool e) override { varFlags = e; }
  void ShowToolLists(const ToolLists& l) override { lists = l, ++listsShown; }
};

bool Has(NavigatorButtons set, NavigatorButton b) { return (set & Bit(b)) != 0; }

// Gives each test its own server, seeded rows and home folder. SetUp stops short of logging in; a
// test calls Start for that, or builds its own controller when it wants the user check to fail.
class MasterFixture : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop by itself
    // before it uses a server that is not there.
    if (IsSkipped()) return;
    // Two variables belong to company 1 and one to company 2. The counts in the tests rest on
    // this: 3 rows for a user of both companies, 2 for company 1 alone.
    Exec(
        "INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI) VALUES "
        "(1, 'VENTAS', 'Ventas del mes', 100), (1, 'COSTOS', 'Costos del mes', 80), (2, 'PLANTA', 'Planta', 5)");
    // Stored in lower case with blanks on both sides, so that the expected "MOSTRAR_ONLINE" proves
    // the trimming and upper-casing.
    Exec(
        "INSERT INTO GN_DVARF (COD_PROG, COD_VARI, VAL_VARF) VALUES ('QZELMI', ' mostrar_online ', 'S')");
    ServerSettings settings = TestSettings();
    // A fixed server clock: the tests of pasting and of the audit stamp compare ACT_HORA with
    // exactly this moment.
    settings.asOf = EncodeDateTime(2026, 3, 14, 9, 30, 0, 0);
    StartServer(std::move(settings));
    // The process id and the test's name keep runs that share the temporary folder from using each
    // other's files.
    home_ = std::filesystem::temp_directory_path() /
            ("qz-master-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(home_);
    app_.SetPrompt(&prompt_);
  }
  void TearDown() override {
    // The controller was built over the dataset and the connection, so it goes first; then the
    // dataset closes while its connection is still open, and the server stops last.
    controller_.reset();
    main_.Close();
    connection_.Close();
    std::filesystem::remove_all(home_);
    ServerTest::TearDown();
  }

  // Logs in as `user` in `company` and runs the first showing with `launch` as the condition.
  bool Start(const std::string& user = "ANA", int company = 1, const std::string& launch = {},
             const std::string& statement = "SELECT * FROM IG_VARIA") {
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    // Any user other than ANA gets LUIS's password, so a test with a third user needs a change
    // here.
    const std::string password = user == "ANA" ? "clave-ana-1" : "clave-luis-1";
    // Login returns 0 on success and fills answer_, which CheckUser and Start both read below.
    EXPECT_EQ(Login(connection_.AppServer(), user, password, company, &answer_, &error), 0)
        << error;
    main_.SetRemoteServer(&connection_);
    main_.ProviderName = "DtsPTemporal";
    main_.SMainTable = "IG_VARIA";
    main_.SetCommandText(statement);
    qbe_.Dataset = &main_;
    qbe_.Prompt = &prompt_;
    // The values go in by position, and the tests read several back: "ana" and the user show as
    // "ana:ANA", "PUESTO-7" as the machine, the first of the two addresses as the IP, and
    // "2026-03-01" as 01/03/2026 in the about box.
    MasterSession session{
        user,  "ana",        "QZelmi",   std::to_string(company), launch, "BRIDGE", "Quorix",
        "2.4", "2026-03-01", "PUESTO-7", {"10.0.0.7", "10.0.0.8"}};
    controller_ =
        std::make_unique<MasterController>(app_, connection_, main_, qbe_, prompt_, view_, session);
    // The hooks are set before the first load, so the dataset already has them when Start opens
    // it.
    controller_->HookMainDataset();
    // A refused user check ends here: Start does not run and the dataset stays closed.
    return controller_->CheckUser(answer_) && controller_->Start(answer_);
  }

  // Walks the client's loaded records and leaves the cursor at the end, so a test that goes on to
  // edit has to position it again.
  std::vector<std::string> Codes() {
    std::vector<std::string> out;
    for (main_.First(); !main_.Eof(); main_.Next())
      out.push_back(main_.FieldByName("COD_VARI").AsString());
    return out;
  }

  // Counts in the server's table, not in the client dataset, so it shows whether a post or a
  // delete really arrived. The condition is pasted into the statement as it stands.
  int ServerCount(const std::string& where) {
    return Rows(connection_.AppServer(), "SELECT COUNT(*) FROM IG_VARIA WHERE " + where)
        .at(0)
        .at(0)
        .AsInteger();
  }

  TApplication app_;
  ScriptedPrompt prompt_;
  RecordingMasterView view_;
  SDCOMConnection connection_;
  SClientDataSet main_{"QryMaestro"};
  TQSDBQbe qbe_;
  // Kept after Start so that a test can compare the controller's session values with the elements
  // they came from.
  Variant answer_;
  // Declared after the objects it is built over, so it is destroyed before them even if TearDown
  // did not reset it.
  std::unique_ptr<MasterController> controller_;
  std::filesystem::path home_;
};

class QZ_SUITE(MasterControllerTest) : public MasterFixture {};

TEST_P(QZ_SUITE(MasterControllerTest), StartsOnTheLoginAnswer) {
  ASSERT_TRUE(Start());
  // ANA may use both seeded companies; the entry chosen is index 0, company 1, the one she logged
  // in with.
  EXPECT_EQ(view_.codes, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(view_.selected, 0);
  // The application's Tag carries the number of the current company; the next test sees it go to 0
  // and then to 2.
  EXPECT_EQ(app_.Tag(), 1);
  EXPECT_EQ(view_.company, "ANDES");
  EXPECT_TRUE(view_.ownCompany);
  EXPECT_EQ(view_.user, "ana:ANA");
  EXPECT_EQ(view_.program, "QZelmi");
  // ANA is "C" with SSSSSNNNN in company 1: everything but the group operations.
  EXPECT_EQ(view_.buttons, kMasterNavigatorButtons);
  EXPECT_FALSE(view_.groupDelRec || view_.groupDelSql || view_.groupUpdRec || view_.groupUpdSql);
  EXPECT_TRUE(view_.print);
  EXPECT_EQ(view_.auditorColumns, 0);
  // The first load opens the statement as it stands; the variable codes of the program.
  EXPECT_EQ(main_.RecordCount(), 3);
  // The count reaches the panel as text. It covers both companies, PLANTA of company 2 included.
  EXPECT_EQ(view_.records, "3");
  EXPECT_EQ(controller_->ProgramVariables(), (std::vector<std::string>{"MOSTRAR_ONLINE"}));
  EXPECT_TRUE(view_.varFlags);
  const std::string engine = IsPostgres() ? "PG" : "SQLITE";
  // Only the start of the line is compared, because the base name that follows depends on the
  // backend of the run.
  EXPECT_EQ(view_.line.rfind("    Motor :" + engine + "  Base :", 0), 0u) << view_.line;
  EXPECT_NE(view_.line.find("     Protocolo: BRIDGE"), std::string::npos);
  EXPECT_EQ(view_.engineColor, IsPostgres() ? 32768u : kSqliteEngineColor);
  EXPECT_FALSE(controller_->FirstLoadPending());
  // A normal start neither asks nor reports anything, so later tests can count prompts from zero.
  EXPECT_TRUE(prompt_.History().empty());
  // The session values kept for derived windows, as the login answer gave them.
  EXPECT_EQ(controller_->gVrValorSesion(), answer_.AsArray()[12]);
  // A value below 1 in element 14 of the answer is raised to 1.
  EXPECT_EQ(controller_->gSmCantHilos(), std::max(1, answer_.AsArray()[14].AsInteger()));
  EXPECT_EQ(controller_->gStFormatoFecha(), "dd/mm/yyyy");
  EXPECT_EQ(qbe_.FormatoFecha, "dd/mm/yyyy");
  EXPECT_EQ(controller_->gStMaquina(), "PUESTO-7");
  EXPECT_EQ(controller_->gStDirIP(), "10.0.0.7");
}

TEST_P(QZ_SUITE(MasterControllerTest), CompanyZeroHidesInsertAndARealCompanyRestoresIt) {
  ASSERT_TRUE(Start());
  // The handler takes the company code as text, as the combo holds it.
  controller_->cmbEmpresaChange("0");
  EXPECT_FALSE(Has(view_.buttons, NavigatorButton::Insert));
  // Company 0 leaves the dataset open but without rows, which is different from closing it.
  EXPECT_TRUE(main_.Active());
  EXPECT_TRUE(main_.IsEmpty());
  EXPECT_EQ(app_.Tag(), 0);

  controller_->cmbEmpresaChange("2");
  EXPECT_TRUE(Has(view_.buttons, NavigatorButton::Insert));
  EXPECT_EQ(app_.Tag(), 2);
  EXPECT_TRUE(main_.IsEmpty());  // the grid stays empty until the user queries
  EXPECT_EQ(view_.company, "PAC");
  // ANA logged in with company 1, so company 2 is painted as another company's.
  EXPECT_FALSE(view_.ownCompany);
  // The server works in company 2 now: the query button's own query finds its variables.
  qbe_.Kquery("");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"PLANTA"}));
}

// LUIS has the auditor type in company 1. The test checks that he can move and print, while
// everything that would change data is hidden or read-only.
TEST_P(QZ_SUITE(MasterControllerTest), AuditorIsReadOnlyWithAuditColumnsAndNoGroupMenus) {
  ASSERT_TRUE(Start("LUIS", 1));
  EXPECT_TRUE(controller_->Permissions().auditor);
  // Exactly one call: a second one would put the three audit columns in the grid twice.
  EXPECT_EQ(view_.auditorColumns, 1);
  EXPECT_TRUE(main_.ReadOnly());
  EXPECT_FALSE(Has(view_.buttons, NavigatorButton::Insert));
  EXPECT_FALSE(Has(view_.buttons, NavigatorButton::Post));
  EXPECT_TRUE(Has(view_.buttons, NavigatorButton::Next));
  EXPECT_TRUE(view_.print);
  EXPECT_FALSE(view_.groupDelRec || view_.groupUpdSql);
  // The recorder starts with automatic editing on, so this proves that the start turned it off.
  EXPECT_FALSE(view_.autoEdit);
  EXPECT_EQ(main_.RecordCount(), 2);  // navigable: the variables of the company he may use
}

TEST_P(QZ_SUITE(MasterControllerTest), PositionedLoadFindsTheRecordOfTheLaunch) {
  // The stored code is "COSTOS" and the launch says 'costos'. The row is found because the pair
  // keeps its UPPER on both sides.
  ASSERT_TRUE(Start("ANA", 1, " AND UPPER(COD_VARI) = UPPER('costos')"));
  EXPECT_EQ(Codes(), (std::vector<std::string>{"COSTOS"}));
  // A match leaves the record in browse state; the insert state is kept for a launch that finds
  // nothing.
  EXPECT_EQ(main_.State(), DataSetState::Browse);
}

TEST_P(QZ_SUITE(MasterControllerTest), PositionedLoadWithoutMatchCreatesAPrefilledRecord) {
  // No seeded row has the code NUEVA, so the load finds nothing and the three pairs become the
  // field values of a new record: a whole number, a quoted text and a decimal number.
  ASSERT_TRUE(Start("ANA", 1, " AND COD_EMPR = 1 AND COD_VARI = 'NUEVA' AND MET_SATI = 42.5"));
  ASSERT_EQ(main_.State(), DataSetState::Insert);
  EXPECT_EQ(main_.FieldByName("COD_VARI").AsString(), "NUEVA");
  EXPECT_EQ(main_.FieldByName("COD_EMPR").AsInteger(), 1);
  EXPECT_DOUBLE_EQ(main_.FieldByName("MET_SATI").AsFloat(), 42.5);
  main_.Post();
  // The row is on the server right after Post, without a separate call to apply changes.
  EXPECT_EQ(ServerCount("COD_VARI = 'NUEVA' AND COD_EMPR = 1"), 1);
}

TEST_P(QZ_SUITE(MasterControllerTest), ALaunchConditionThatIsNoConditionStopsTheStart) {
  // "1=1 OR ..." is not a column name, "=" and a value. The Error leaves Start before the dataset
  // is opened, so no part of the text reaches a statement.
  EXPECT_THROW(Start("ANA", 1, " AND 1=1 OR COD_VARI = 'X'"), Error);
  EXPECT_FALSE(main_.Active());
}

TEST_P(QZ_SUITE(MasterControllerTest), DeleteAsksAndWithoutRightAsksNothing) {
  ASSERT_TRUE(Start());
  main_.First();
  // Answers are queued before the call that asks, since the prompt replies inside Delete.
  prompt_.Answer(false);
  // A "no" comes out of Delete as SilentAbort, which leaves the record where it was; the count
  // below is still 2.
  EXPECT_THROW(main_.Delete(), SilentAbort);
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, "Eliminar Registro ?");
  EXPECT_EQ(ServerCount("COD_EMPR = 1"), 2);

  prompt_.Answer(true);
  main_.Delete();
  EXPECT_EQ(ServerCount("COD_EMPR = 1"), 1);

  // After the type letter the order is modify, insert, delete, consult, print, so the "N" in third
  // place denies deleting only.
  controller_->ApplyPermissions("1CSSNSS");
  EXPECT_FALSE(Has(view_.buttons, NavigatorButton::Delete));
  EXPECT_THROW(main_.Delete(), SilentAbort);
  // Still the two questions from before: the right is checked first, and without it the user is
  // not asked.
  EXPECT_EQ(prompt_.History().size(), 2u);
  // Three rows were loaded and one was deleted after "yes"; the refused delete took none.
  EXPECT_EQ(main_.RecordCount(), 2);
  EXPECT_EQ(ServerCount("COD_EMPR = 1"), 1);
}

TEST_P(QZ_SUITE(MasterControllerTest), EditAndInsertWithoutRightAreCancelledSilently) {
  ASSERT_TRUE(Start());
  // The first two letters deny modify and insert. Consult, the fourth letter, stays "S", so the
  // records can still be read.
  controller_->ApplyPermissions("1CNNSS");
  main_.First();
  EXPECT_THROW(main_.Edit(), SilentAbort);
  EXPECT_THROW(main_.Append(), SilentAbort);
  EXPECT_EQ(main_.State(), DataSetState::Browse);
  // While insert is denied the answer follows the argument; once "1CSSSS" grants insert, it is
  // false even for true.
  EXPECT_TRUE(controller_->SwallowsNewRow(true));
  EXPECT_FALSE(controller_->SwallowsNewRow(false));
  controller_->ApplyPermissions("1CSSSS");
  EXPECT_FALSE(controller_->SwallowsNewRow(true));
  EXPECT_TRUE(prompt_.History().empty());
}

TEST_P(QZ_SUITE(MasterControllerTest), PasteMakesANewRecordWithTheAuditOfTheServer) {
  ASSERT_TRUE(Start());
  // The cursor is put on VENTAS because the copy takes the current record.
  ASSERT_TRUE(main_.Locate("COD_VARI", Variant("VENTAS")));
  controller_->spCopiarClick();
  main_.Edit();
  // An unsaved change that must vanish: the paste uses the values copied before it, and cancels
  // this edit.
  main_.FieldByName("NOM_VARI").SetAsString("sin guardar");
  controller_->SpbPegarClick();  // discards the edit
  ASSERT_EQ(main_.State(), DataSetState::Insert);
  EXPECT_EQ(main_.FieldByName("ACT_ESTA").AsString(), "A");
  EXPECT_EQ(main_.FieldByName("ACT_USUA").AsString(), "ANA");
  // The time is the server's fixed clock from SetUp, not the time of the machine that runs the
  // test.
  EXPECT_EQ(main_.FieldByName("ACT_HORA").AsDateTime(), EncodeDateTime(2026, 3, 14, 9, 30, 0, 0));
  // The paste brought the code VENTAS along too. A new code lets the count below pick out the
  // pasted row.
  main_.FieldByName("COD_VARI").SetAsString("VENTAS2");
  main_.Post();
  // The name is the one copied before the edit, so one query proves both that the values came from
  // the clipboard and that the new row was posted.
  EXPECT_EQ(ServerCount("COD_VARI = 'VENTAS2' AND NOM_VARI = 'Ventas del mes' AND ACT_ESTA = 'A'"),
            1);
  EXPECT_EQ(ServerCount("NOM_VARI = 'sin guardar'"), 0);
}

TEST_P(QZ_SUITE(MasterControllerTest), RegisteredDatasetPostsWithTheServerTime) {
  ASSERT_TRUE(Start());
  // Registered after Start, so the list wraps whatever before-post handler the dataset has by
  // then.
  controller_->ListaBeforePost().Register(main_);
  ASSERT_TRUE(main_.Locate("COD_VARI", Variant("COSTOS")));
  main_.Edit();
  main_.FieldByName("NOM_VARI").SetAsString("Costos fijos");
  main_.Post();
  // The test never sets ACT_HORA itself. It reads the field back from the server, so the stamp
  // must have been made before the post was sent.
  const auto rows =
      Rows(connection_.AppServer(), "SELECT ACT_HORA FROM IG_VARIA WHERE COD_VARI = 'COSTOS'");
  EXPECT_EQ(rows.at(0).at(0).AsDateTime(), EncodeDateTime(2026, 3, 14, 9, 30, 0, 0));
}

TEST_P(QZ_SUITE(MasterControllerTest), ColoursAreSavedOnlyAfterYes) {
  ASSERT_TRUE(Start());
  // The test does not create the Version folder, so saving has to make it.
  const std::filesystem::path ini = home_ / "Version" / "textos.ini";
  // MarkColorsChanged has not been called yet, so closing must pass without a prompt.
  controller_->FormClose(GridColors{}, ini);  // nothing changed: no question
  EXPECT_TRUE(prompt_.History().empty());
  EXPECT_FALSE(std::filesystem::exists(ini));

  controller_->MarkColorsChanged();
  prompt_.Answer(false);
  controller_->FormClose(GridColors{}, ini);
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text,
            "Desea Guardar La Nueva Configuración de Colores de La Grilla");
  EXPECT_FALSE(std::filesystem::exists(ini));

  GridColors colors;
  colors.EstablecerColores(false, 'A', GridColor::FromStored(16514043));
  colors.EstablecerColores(false, 'F', GridColor::FromStored(16744448));
  // The change is not marked again: it stays pending after the "no", otherwise this close would
  // ask nothing and write no file.
  prompt_.Answer(true);
  controller_->FormClose(colors, ini);
  const IniFile saved(ini);
  EXPECT_EQ(saved.ReadString("GRILLA", "ColorFilaA", ""), "$00FBFBFB");
  // Row B was given no colour, so its default is written, by name instead of as a number.
  EXPECT_EQ(saved.ReadString("GRILLA", "ColorFilaB", ""), "clInfoBk");
  EXPECT_EQ(saved.ReadString("GRILLA", "ColorFoco", ""), "$00FF8000");
}

TEST_P(QZ_SUITE(MasterControllerTest), UserCheckRefusesAnEmptyUserAndARefusedLaunch) {
  connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
  connection_.Open();
  // A default session has an empty user. The refusal comes from that alone, so a one-element
  // answer is enough for the call below.
  MasterController empty(app_, connection_, main_, qbe_, prompt_, view_, MasterSession{});
  EXPECT_FALSE(empty.CheckUser(VarArrayOf({Variant("PG")})));
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, "Quorix\nNo Existe Usuario de Conexión a Quorix!!");

  MasterSession session;
  session.user = "ANA";
  MasterController refused(app_, connection_, main_, qbe_, prompt_, view_, session);
  // ANA asks for company 3, which she may not use.
  ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 3, &answer_), 0);
  // Login itself returned 0. The refusal of the company travels inside the answer, and CheckUser
  // turns it into the message.
  EXPECT_FALSE(refused.CheckUser(answer_));
  ASSERT_EQ(prompt_.History().size(), 2u);
  EXPECT_NE(prompt_.History()[1].text.find("Bloqueado Acceso!"), std::string::npos);
}

TEST_P(QZ_SUITE(MasterControllerTest), FirstQueryPressListsTheSavedToolsOnce) {
  // The report is stored under 'qzelmi', since its query compares in upper case on both sides. The
  // graphs and rules further down are compared exactly and need 'QZelmi'.
  Exec(
      "INSERT INTO GN_DREPO (ACT_USUA, ACT_HORA, ACT_ESTA, FOR_DREP, RMT_DREP, NOM_DREP, RUT_DREP) VALUES "
      "('ANA', '2026-01-01', 'A', 'qzelmi', 2, 'Variables por módulo', 'r.json')");
  // The row of 'OTRO' belongs to another window and must not appear in the list.
  Exec(
      "INSERT INTO GN_DGRAF (FOR_DGRA, RMT_DGRA, NOM_DGRA) VALUES ('QZelmi', 1, 'Metas'), ('OTRO', 2, 'Ajena')");
  Exec("INSERT INTO GN_REGLA (FOR_REGL, RMT_REGL, NOM_REGL) VALUES ('QZelmi', 7, 'Regla ')");
  ASSERT_TRUE(Start());
  // True until the first press of the query button; that press loads the lists and clears it.
  EXPECT_TRUE(controller_->Bandera());
  controller_->DBQbe1Click();
  EXPECT_FALSE(controller_->Bandera());
  // An entry is "&", the stored number, a blank and the name, so number 2 gives "&2 Variables por
  // módulo".
  EXPECT_EQ(view_.lists.reports, (std::vector<std::string>{"&2 Variables por módulo"}));
  EXPECT_EQ(view_.lists.graphs, (std::vector<std::string>{"&1 Metas"}));
  EXPECT_TRUE(view_.lists.wordMerges.empty());
  // The stored name ends in a blank, which is trimmed from the entry.
  EXPECT_EQ(view_.lists.rules, (std::vector<std::string>{"&7 Regla"}));
  controller_->DBQbe1Click();
  // The second press must not read the lists again, or the menus would be filled twice.
  EXPECT_EQ(view_.listsShown, 1);
}

TEST_P(QZ_SUITE(MasterControllerTest), AboutBoxNamesProgramServerAndClient) {
  ASSERT_TRUE(Start());
  controller_->AcercadeQuorix1Click();
  ASSERT_EQ(prompt_.History().size(), 1u);
  const std::string& text = prompt_.History()[0].text;
  EXPECT_EQ(prompt_.History()[0].caption, "Acerca de Quorix");
  EXPECT_NE(text.find("Programa: QZelmi"), std::string::npos) << text;
  // Checked before the search below, which would prove little if the version were empty.
  EXPECT_FALSE(controller_->gStSvrVersion().empty());
  EXPECT_NE(
      text.find("Servidor: " + controller_->gStSvrVersion() + "  " + controller_->gStSvrDate()),
      std::string::npos);
  // The client's date as the application's date format writes it.
  EXPECT_NE(text.find("Cliente: 2.4  01/03/2026"), std::string::npos) << text;
}

TEST_P(QZ_SUITE(MasterControllerTest), HelpOpensTheProgramsFileOrWritesTheErrorPage) {
  ASSERT_TRUE(Start());
  Exec(
      "INSERT INTO GN_PROGR (COD_PROG, NOM_PROG, RTF_HELP) VALUES ('QIGVARIA', 'Variables', 'variables.html'), "
      "('QSINAYUDA', 'Sin ayuda', '  ')");
  const std::filesystem::path helpIni = home_ / "Version" / "help.ini";
  // Without an ini file the default passed in comes back unchanged.
  EXPECT_EQ(HelpRoot(helpIni, "/q/Ayuda"), "/q/Ayuda");
  std::filesystem::create_directories(helpIni.parent_path());
  WriteFileAtomic(helpIni, "[AYUDAS]\r\nServidorWeb=http://ayudas.example\r\n");
  const std::string root = HelpRoot(helpIni, "/q/Ayuda");
  // Once the ini names a web server, the root is that address plus "/Ayudas", and the default is
  // no longer used.
  EXPECT_EQ(root, "http://ayudas.example/Ayudas");

  RecordingShell shell;
  const std::filesystem::path page = home_ / "qdblocal" / "errayuda.html";
  // The name is given in mixed case and stored in upper case; the help query compares both in
  // upper case.
  MostrarAyudaPrograma(connection_, "qIgVaria", root, page, shell);
  EXPECT_EQ(shell.Opened(),
            (std::vector<std::string>{"http://ayudas.example/Ayudas/variables.html"}));
  // The error page is written only when no help file is found.
  EXPECT_FALSE(std::filesystem::exists(page));

  // This program's help file is two blanks, which counts as none: the page is written and opened
  // in its place.
  MostrarAyudaPrograma(connection_, "QSINAYUDA", root, page, shell);
  ASSERT_EQ(shell.Opened().size(), 2u);
  EXPECT_EQ(shell.Opened()[1], page.string());
  const std::string html = ReadFileIfExists(page).value_or("");
  EXPECT_NE(html.find("#cbdbea"), std::string::npos);
  EXPECT_NE(html.find("No fue posible localizar el archivo de ayuda seleccionado"),
            std::string::npos);
}

// Parameterised tests run only through an instantiation, and it has to use the same suite name as
// the tests above.
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(MasterControllerTest));

}  // namespace
}  // namespace quorix::testing

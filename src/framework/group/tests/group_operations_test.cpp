// The saved filters, the audit-date filter, the column sum and the group delete and update of a
// maintenance window on the real application server, over both transports (and on PostgreSQL in
// the postgres build).

#include <gtest/gtest.h>
#include <optional>

#include <filesystem>
#include <functional>
#include <memory>

#include "data/dcom_connection.h"
#include "data/field.h"
#include "data/s_client_dataset.h"
#include "framework/group/group_operations.h"
#include "framework/group/group_statements.h"
#include "framework/group/master_filters.h"
#include "framework/master/master_controller.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/recording_progress.h"
#include "platform/scripted_prompt.h"
#include "session/application.h"
#include "testing/test_backend.h"
#include "testing/test_home.h"

namespace quorix::testing {
namespace {

// The dialog as a user fills it: `fill` types into the controller; "Si" then, unless `no`.
struct ScriptedUpdateDialog : IGnUpdateDialog {
  std::function<void(GnUpdateController&)> fill;
  bool no = false;
  int shown = 0;
  std::string caption;
  // Counts the call and keeps the caption before looking at `no`, so a test can check both even
  // for a dialog that was cancelled. A true result comes only after `fill` has typed its values
  // and the confirm button has been clicked, in that order.
  bool Execute(GnUpdateController& c) override {
    ++shown;
    caption = c.Caption();
    if (no) return false;
    // An empty std::function throws std::bad_function_call when called, so a test that sets no
    // `fill` confirms the dialog as it opened.
    if (fill) fill(c);
    c.SpeedButton1Click();
    return true;
  }
};

// Types `value` in the row of `field`.
void Type(GnUpdateController& c, const std::string& field, const std::string& value) {
  // Starts at row 1, as row 0 holds no field. Column 1 has the field name and column 3 the new
  // value.
  for (int row = 1; row < c.RowCount(); ++row)
    if (c.Cell(1, row) == field) return c.SetCell(3, row, value);
  // FAIL returns from this helper only: the test is marked as failed, but the dialog still goes on
  // to its confirm click.
  FAIL() << field << " is not in the dialog";
}

// Gives the message of a thrown std::exception, or an empty string when nothing was thrown. Tests
// therefore compare with "" to ask whether a call failed at all; an exception of another type
// passes through to gtest.
std::string Thrown(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

class QZ_SUITE(GroupOperationsTest) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp does not end this function by itself. Without this return the
    // inserts and the server start would run for a skipped test.
    if (IsSkipped()) return;
    // Rows are placed around the edges of one day: ABRE at 00:00 on 10 March, CIERRA at
    // 86399/86400 of the day, which is 23:59:59, and DESPUES at 00:00 on the 11th. OTRA shares
    // ABRE's time but belongs to company 1, so it shows up whenever a company condition is lost.
    const TDateTime day = EncodeDate(2026, 3, 10);
    Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI, NAT_VARI, ACT_HORA) VALUES "
         "(2, 'ABRE', 'Apertura', 1000.25, 'A', ?), (2, 'CIERRA', 'Cierre', 234.5, 'A', ?), "
         "(2, 'DESPUES', 'Siguiente', 5, 'B', ?), (1, 'OTRA', 'Otra empresa', 7, 'A', ?)",
         {Variant(day), Variant(day + (86399.0 / 86400.0)), Variant(day + 1), Variant(day)});
    ServerSettings settings = TestSettings();
    // Fixes the time of the server at 14 March 09:30. It differs from the 10 March of `clock_`, so
    // the audit and log times expected below can only have come from the server.
    settings.asOf = EncodeDateTime(2026, 3, 14, 9, 30, 0, 0);
    StartServer(std::move(settings));
    home_.emplace("qz-group-");
    app_.SetPrompt(&prompt_);
  }
  void TearDown() override {
    // Goes from the users to the used: groups and filters were built on the controller and the
    // dataset, the controller on the dataset and the connection. Closing the connection first
    // would leave the dataset open over a closed link.
    groups_.reset();
    filters_.reset();
    controller_.reset();
    main_.Close();
    connection_.Close();
    home_.reset();
    ServerTest::TearDown();
  }

  // ANA in company 2 ("D" with every group letter) unless told otherwise.
  void Start(const std::string& statement = "SELECT * FROM IG_VARIA",
             const std::string& user = "ANA", int company = 2) {
    // The transport has to be set before Open. Connect comes from the base fixture, and the lambda
    // keeps `this`, so the connection must not outlive the fixture.
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    const std::string password = user == "ANA" ? "clave-ana-1" : "clave-luis-1";
    // An ASSERT here leaves only Start, not the test that called it. That is why the tests wrap
    // the call in ASSERT_NO_FATAL_FAILURE; otherwise they would go on with null controller
    // pointers.
    ASSERT_EQ(Login(connection_.AppServer(), user, password, company, &answer_, &error), 0)
        << error;
    main_.SetRemoteServer(&connection_);
    main_.ProviderName = "DtsPTemporal";
    main_.SMainTable = "IG_VARIA";
    main_.SetCommandText(statement);
    qbe_.Dataset = &main_;
    qbe_.Prompt = &prompt_;
    MasterSession session{user,         "ana",    "QZelmi", std::to_string(company),
                          "",           "BRIDGE", "Quorix", "2.4",
                          "2026-03-01", "",       {}};
    controller_ =
        std::make_unique<MasterController>(app_, connection_, main_, qbe_, prompt_, view_, session);
    // Comes before the controller's Start, and both steps below need the `answer_` that Login
    // filled in. Start runs only if CheckUser accepted that answer.
    controller_->HookMainDataset();
    ASSERT_TRUE(controller_->CheckUser(answer_) && controller_->Start(answer_));
    const GroupSession group{user, "Quorix", "frmIgVaria"};
    // Filters and group operations share the same controller, dataset, query object and prompt. A
    // filter applied through the one is therefore the statement that the other deletes or updates
    // by.
    filters_ =
        std::make_unique<MasterFilters>(*controller_, main_, qbe_, app_, prompt_, clock_, group);
    groups_ = std::make_unique<GroupOperations>(*controller_, main_, qbe_, prompt_, group);
    // Builds the list of fields that a group update offers, which the update test reads back
    // through Lista().
    groups_->PrepareLista();
    groups_->SetUpdateDialog(&dialog_);
  }

  // The company change the user makes: the grid empties until a filter is applied.
  void ChooseCompany(int company) { controller_->cmbEmpresaChange(std::to_string(company)); }

  // Gives the codes in the dataset's own order, so tests can check sorting as well as selection. A
  // closed dataset and an empty one both give an empty vector, and the walk leaves the cursor past
  // the last row.
  std::vector<std::string> Codes() {
    std::vector<std::string> out;
    if (!main_.Active()) return out;
    for (main_.First(); !main_.Eof(); main_.Next())
      out.push_back(main_.FieldByName("COD_VARI").AsString());
    return out;
  }

  // Asks the application server with a statement of its own instead of reading `main_`, so a test
  // sees what was stored and not just what the client's dataset holds.
  std::vector<std::vector<Variant>> Server(const std::string& sql) {
    return Rows(connection_.AppServer(), sql);
  }
  int LogCount() { return Server("SELECT COUNT(*) FROM GN_LOGBO")[0][0].AsInteger(); }

  // Creates the folder on first use, since the fixture starts without it. The name is given
  // without its extension, as it appears in the filter list.
  void WriteFilter(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(filters_->FilterFolder());
    WriteFileAtomic(filters_->FilterFolder() / (name + ".qqb"), text);
  }

  // Empty when nothing has been shown yet, since back() on an empty history would be undefined.
  std::string LastMessage() const {
    return prompt_.History().empty() ? std::string() : prompt_.History().back().text;
  }

  TApplication app_;
  ScriptedPrompt prompt_;
  NullMasterView view_;
  // The client's date, which the date filter offers as today: 10/03/2026.
  FixedClock clock_{EncodeDateTime(2026, 3, 10, 15, 0, 0, 0)};
  ScriptedUpdateDialog dialog_;
  SDCOMConnection connection_;
  SClientDataSet main_{"QryMaestro"};
  TQSDBQbe qbe_;
  Variant answer_;
  // These three are declared after the objects they refer to. Members are destroyed in reverse
  // order, so they go first even if TearDown has not reset them.
  std::unique_ptr<MasterController> controller_;
  std::unique_ptr<MasterFilters> filters_;
  std::unique_ptr<GroupOperations> groups_;
  std::optional<testing_support::TestHome> home_;
};

TEST_P(QZ_SUITE(GroupOperationsTest), SavedFiltersReplaceEachOtherAndTheDateFilterReplacesThem) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(filters_->TBtnFiltroClick().empty());  // the folder does not exist
  EXPECT_EQ(filters_->FilterFolder(), home_->Path() / "Consultas" / "TfrmIgVaria");
  // Changing the company empties the grid, which gives the saved filters below a clean start with
  // company 2 as the only standing condition.
  ChooseCompany(2);
  EXPECT_TRUE(Codes().empty());
  // The text after the first "=" is the condition, so "MET_SATI=> 100" means greater than 100. Of
  // company 2, ABRE (1000.25) and CIERRA (234.5) meet both conditions, and the descending order
  // puts CIERRA first.
  WriteFilter("Naturaleza A", "[SQL]\nNAT_VARI=A\nMET_SATI=> 100\n[ORDER]\n0=COD_VARI - DESC\n");
  WriteFilter("Solo orden", "[SQL]\n[ORDER]\n0=NOM_VARI - ASC\n");
  EXPECT_EQ(filters_->TBtnFiltroClick(), (std::vector<std::string>{"Naturaleza A", "Solo orden"}));
  // The "&" is the accelerator mark of a menu caption and is not part of the file name.
  filters_->MyPopupHandler("&Naturaleza A");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"CIERRA", "ABRE"}));
  filters_->MyPopupHandler("Solo orden");  // the company condition still holds
  // Without conditions of its own the file drops those of the filter before it and sorts by name:
  // Apertura, Cierre, Siguiente. OTRA stays out because of its company.
  EXPECT_EQ(Codes(), (std::vector<std::string>{"ABRE", "CIERRA", "DESPUES"}));
  filters_->MyPopupHandler("Naturaleza A");
  // The same day twice: the whole day, 00:00 and 23:59:59 but not the next day's 00:00; the saved
  // filter is gone.
  filters_->SpFecFiltrClick("10/03/2026", "10/03/2026");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"ABRE", "CIERRA"}));
  // The rows alone would not prove that the saved filter is gone, because ABRE and CIERRA also
  // meet NAT_VARI = 'A'. Hence the look at the statement text.
  EXPECT_EQ(main_.CommandText().find("NAT_VARI"), std::string::npos) << main_.CommandText();
  filters_->SpFecFiltrClick("10/03/2026", "11/03/2026");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"ABRE", "CIERRA", "DESPUES"}));
  // The end is bound as the midnight after the chosen day: 11/03 becomes 12 March 00:00. DESPUES,
  // at 00:00 on the 11th, therefore falls inside the range.
  EXPECT_EQ(main_.Params().ParamByName("PDT_ACT_HORA_FINA").AsDateTime(), EncodeDate(2026, 3, 12));
  EXPECT_TRUE(prompt_.History().empty());
}

TEST_P(QZ_SUITE(GroupOperationsTest), TheDateFilterMessagesLeaveTheStatementUnchanged) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::string before = main_.CommandText();
  EXPECT_EQ(filters_->Today(), "10/03/2026");
  // Dates are read day first, so 13 would be the month here and the text is refused.
  EXPECT_FALSE(filters_->IsFilterDate("01/13/2026"));
  EXPECT_STREQ(kDateExitMessage, "Formato de Fecha no Válido");
  // Digits, the slash and control characters pass. Backspace, Enter and Tab arrive as characters
  // too, and refusing them would make the box impossible to edit.
  for (char key : {'7', '/', '\b', '\r', '\t', '\a'})
    EXPECT_TRUE(filters_->EdtFecFiltKeyPress(key));
  for (char key : {'a', '-', ' ', '\''}) EXPECT_FALSE(filters_->EdtFecFiltKeyPress(key));
  // `edit` is the box that the error points to: 0 for the start date, 1 for the end date. A range
  // in the wrong order points to the end.
  struct Case {
    const char *start, *end, *message;
    int edit;
  } cases[] = {{"2026/03/10", "10/03/2026", kDateFormatMessage, 0},
               {"10/03/2026", "mañana", kDateFormatMessage, 1},
               {"11/03/2026", "10/03/2026", kDateRangeMessage, 1}};
  for (const Case& c : cases) {
    try {
      filters_->SpFecFiltrClick(c.start, c.end);
      // Reached only when no exception came. It is not fatal, so the remaining cases still run.
      ADD_FAILURE() << c.start << " " << c.end;
    } catch (const DateFilterError& e) {
      EXPECT_STREQ(e.what(), c.message);
      EXPECT_EQ(e.Edit(), c.edit);
    }
    // Checked after each case: a refused date must not leave half a filter in the statement.
    EXPECT_EQ(main_.CommandText(), before);
  }
}

TEST_P(QZ_SUITE(GroupOperationsTest), AHostileSavedFilterIsReportedAndAppliedOnlyWhenAllowed) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ChooseCompany(2);
  WriteFilter(
      "Hostil",
      "[SQL]\nCOD_VARI=ABRE\nMET_SATI=1 OR 1=1; DELETE FROM IG_VARIA\n"
      "NOM_VARI=EXPR(0=0) UNION SELECT * FROM GN_USUAR\nX=1\n[ORDER]\n0=COD_VARI -- - ASC\n");
  const std::string before = main_.CommandText();
  // The prompt's answers are scripted, so each one has to be given before the click that asks for
  // it.
  prompt_.Answer(false);
  filters_->MyPopupHandler("Hostil");
  const std::string report = LastMessage();
  // The report names the file and then each refused entry by section and key, followed by the
  // question whether to apply the rest. COD_VARI is not listed, as its condition is a plain value.
  for (const char* part : {"Hostil.qqb", "[SQL] MET_SATI: ", "[SQL] NOM_VARI: ", "[SQL] X: ",
                           "[ORDER] 0: ", "¿Desea aplicar las demás condiciones?"})
    EXPECT_NE(report.find(part), std::string::npos) << part << " in " << report;
  EXPECT_EQ(main_.CommandText(), before);
  prompt_.Answer(true);
  filters_->MyPopupHandler("Hostil");
  // After "yes" only COD_VARI=ABRE is left to apply. Had the OR or the UNION got into the
  // statement, more rows would be here; the count of 4 that follows shows that the DELETE did not
  // run.
  EXPECT_EQ(Codes(), (std::vector<std::string>{"ABRE"}));
  EXPECT_EQ(Server("SELECT COUNT(*) FROM IG_VARIA")[0][0].AsInteger(), 4);
  // A file that is no ini text, or too big, is no filter.
  WriteFilter("Binario", std::string("\0\xff\xfe[SQL]\nCOD_VARI=\x01", 16));
  prompt_.Answer(false);
  EXPECT_NO_THROW(filters_->MyPopupHandler("Binario"));
  // A file of 300,000 characters is over the size limit. It ends in an exception and not in the
  // question that refused conditions lead to.
  WriteFilter("Grande", "[SQL]\n" + std::string(300000, 'x'));
  EXPECT_NE(Thrown([&] { filters_->MyPopupHandler("Grande"); }).find("demasiado grande"),
            std::string::npos);
  // The name is more than a plain file name, as it climbs out of the filter folder, and the call
  // must fail.
  EXPECT_NE(Thrown([&] { filters_->MyPopupHandler("../Hostil"); }), "");
}

TEST_P(QZ_SUITE(GroupOperationsTest), ColumnSumOfANumberFieldOnly) {
  ASSERT_NO_FATAL_FAILURE(
      Start("SELECT V.* FROM IG_VARIA V WHERE V.COD_EMPR = 2 ORDER BY V.COD_VARI"));
  main_.Close();
  main_.Open();
  main_.FieldByName("MET_SATI").SetDisplayLabel("Meta");
  // Sums company 2 only: 1000.25 + 234.5 + 5 = 1239.75, shown with a thousands separator after the
  // field's display label.
  groups_->SumatoriaColumna(&main_.FieldByName("MET_SATI"));
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, "Meta : 1,239.75");
  EXPECT_EQ(prompt_.History()[0].caption, "Quorix");
  groups_->SumatoriaColumna(&main_.FieldByName("NOM_VARI"));
  EXPECT_EQ(LastMessage(), kSumTypeMessage);
  // A null field is answered with a message as well, which makes the third entry in the history.
  groups_->SumatoriaColumna(nullptr);
  EXPECT_EQ(prompt_.History().size(), 3u);
  // A calculated number field does nothing.
  main_.Close();
  // The fields are created while the dataset is closed, so that the calculated one can be added
  // beside those of the table before it opens.
  main_.CreateFields();
  main_.AddField(std::make_unique<TField>("DOBLE", FieldType::Float, 0, FieldKind::Calculated));
  main_.Open();
  groups_->SumatoriaColumna(&main_.FieldByName("DOBLE"));
  // Still three messages: the calculated field gives neither a sum nor the type message, although
  // its type is numeric.
  EXPECT_EQ(prompt_.History().size(), 3u);
}

TEST_P(QZ_SUITE(GroupOperationsTest), GroupDeleteRecordByRecordAndByStatement) {
  ASSERT_NO_FATAL_FAILURE(
      Start("SELECT V.* FROM IG_VARIA V WHERE V.COD_EMPR = 2 AND V.NAT_VARI = 'A'"));
  main_.Close();
  main_.Open();
  // Record by record: one question, every row deleted without the record's own question.
  prompt_.Answer(false);
  groups_->LogRegistro1Click();
  EXPECT_EQ(main_.RecordCount(), 2);
  prompt_.Answer(true);
  groups_->LogRegistro1Click();
  EXPECT_TRUE(main_.IsEmpty());
  // Two clicks, two questions. With two rows deleted, a question for each record would have made
  // the history longer.
  EXPECT_EQ(prompt_.History().size(), 2u);
  EXPECT_EQ(prompt_.History()[1].text, kDeleteByRecordQuestion);
  // DESPUES has another NAT_VARI and OTRA another company, so these two stay.
  EXPECT_EQ(Server("SELECT COUNT(*) FROM IG_VARIA")[0][0].AsInteger(), 2);

  // By statement over the aliased table: one statement and its log row.
  Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NAT_VARI) VALUES (2, 'NUEVA', 'A')");
  main_.Close();
  main_.Open();
  TStringList sql;
  // The select's alias is taken out: "V.COD_EMPR = 2" becomes "COD_EMPR = 2", since the delete
  // names the table without the alias V.
  GenerarSqlBorrado(main_.CommandText(), sql);
  EXPECT_EQ(sql.Lines(), (std::vector<std::string>{
                             " DELETE ", "IG_VARIA WHERE COD_EMPR = 2 AND NAT_VARI = 'A'"}));
  prompt_.Answer(false);
  groups_->LogGeneral1Click();
  EXPECT_EQ(LastMessage(), kDeleteByStatementQuestion);
  // Still zero after the two rows deleted above: the record-by-record path writes no row here, and
  // neither does a statement that was answered with "no".
  EXPECT_EQ(LogCount(), 0);
  prompt_.Answer(true);
  groups_->LogGeneral1Click();
  // A delete by statement leaves the dataset closed, so its old rows are no longer on show.
  EXPECT_FALSE(main_.Active());
  EXPECT_EQ(Server("SELECT COD_VARI FROM IG_VARIA ORDER BY COD_VARI").size(), 2u);
  const auto log = Server("SELECT LOG_TIPO, LOG_USUA, LOG_TABL, LOG_REGI, LOG_FECH FROM GN_LOGBO");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][0].AsString(), "D");
  EXPECT_EQ(log[0][1].AsString(), "ANA");
  EXPECT_EQ(log[0][2].AsString(), "IG_VARIA");
  // The logged text is the generated statement with its lines joined by a line break and without
  // the leading space of " DELETE ".
  EXPECT_EQ(log[0][3].AsString(), "DELETE \nIG_VARIA WHERE COD_EMPR = 2 AND NAT_VARI = 'A'");
  EXPECT_EQ(log[0][4], Variant(EncodeDateTime(2026, 3, 14, 9, 30, 0, 0)));
}

TEST_P(QZ_SUITE(GroupOperationsTest), AStoppedRecordByRecordOperationKeepsTheRowsDone) {
  ASSERT_NO_FATAL_FAILURE(Start("SELECT * FROM IG_VARIA WHERE COD_EMPR = 2 ORDER BY COD_VARI"));
  main_.Close();
  main_.Open();
  RecordingProgress progress;
  groups_->SetProgress(&progress);
  // Sends each row to the server by itself. With a larger batch, the rows done before the stop
  // might not reach the server one at a time.
  groups_->applyBatch = 1;
  progress.StopAt(2);
  prompt_.Answer(true);
  groups_->LogRegistro1Click();
  EXPECT_EQ(progress.Total(), 3);
  // Stopping at step 2 of 3 keeps that step's row: ABRE and CIERRA are gone and DESPUES is left.
  // The end is still reported once, so a progress window would close after a stop too.
  EXPECT_EQ(progress.Steps(), (std::vector<int>{1, 2}));
  EXPECT_EQ(progress.Ended(), 1);
  EXPECT_EQ(Server("SELECT COD_VARI FROM IG_VARIA WHERE COD_EMPR = 2")[0][0].AsString(), "DESPUES");
  // The update goes on to the end when nobody stops it.
  progress.StopAt(-1);
  main_.Close();
  main_.Open();
  dialog_.fill = [](GnUpdateController& c) { Type(c, "NAT_VARI", "Z"); };
  prompt_.Answer(true);
  groups_->LogRegistro2Click();
  // The steps are counted afresh for the new operation, which has a single row left to change.
  EXPECT_EQ(progress.Steps(), (std::vector<int>{1}));
  EXPECT_EQ(Server("SELECT NAT_VARI FROM IG_VARIA WHERE COD_EMPR = 2")[0][0].AsString(), "Z");
}

TEST_P(QZ_SUITE(GroupOperationsTest), TheDateFilterParamsTravelWithTheStatements) {
  ASSERT_NO_FATAL_FAILURE(Start());
  filters_->SpFecFiltrClick("10/03/2026", "10/03/2026");
  prompt_.Answer(true);
  groups_->LogGeneral1Click();
  // ABRE and CIERRA are deleted. OTRA has the same date, so its survival shows that the company
  // condition went along with the date parameters; without it just one row would be left.
  EXPECT_EQ(Server("SELECT COD_VARI FROM IG_VARIA ORDER BY COD_VARI").size(), 2u);
  filters_->SpFecFiltrClick("11/03/2026", "11/03/2026");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"DESPUES"}));
  dialog_.fill = [](GnUpdateController& c) { Type(c, "NOM_VARI", "Del día"); };
  prompt_.Answer(true);
  groups_->LogGeneral2Click();
  EXPECT_EQ(Server("SELECT COD_VARI FROM IG_VARIA WHERE NOM_VARI = 'Del día'")[0][0].AsString(),
            "DESPUES");
  // One log row for the delete and one for the update, each a statement that carried the filter's
  // parameters.
  EXPECT_EQ(LogCount(), 2);
}

TEST_P(QZ_SUITE(GroupOperationsTest), GroupUpdateRecordByRecordAndByStatement) {
  ASSERT_NO_FATAL_FAILURE(Start("SELECT * FROM IG_VARIA WHERE COD_EMPR = 2 ORDER BY COD_VARI"));
  main_.Close();
  main_.Open();
  ASSERT_FALSE(groups_->Lista().empty());
  EXPECT_EQ(groups_->Lista()[0].lStNombCampo, "COD_VARI");
  // The company and the ACT_ audit columns are not offered, so a user can't move rows to another
  // company or type over the audit values.
  for (const TArregloCampos& f : groups_->Lista())
    EXPECT_TRUE(f.lStNombCampo != "COD_EMPR" && f.lStNombCampo.rfind("ACT_", 0) != 0);

  // Record by record: "No" asks nothing more.
  dialog_.no = true;
  groups_->LogRegistro2Click();
  EXPECT_TRUE(prompt_.History().empty());
  dialog_.no = false;
  // The apostrophe would end a quoted SQL literal. It must arrive as typed; the doubled one below
  // belongs only to the test's own query.
  dialog_.fill = [](GnUpdateController& c) {
    Type(c, "NOM_VARI", "O'Neil");
    Type(c, "MET_SATI", "12.5");
  };
  prompt_.Answer(true);
  groups_->LogRegistro2Click();
  // The question, the count, and the rows read again as the server holds them.
  ASSERT_EQ(prompt_.History().size(), 2u);
  EXPECT_EQ(prompt_.History()[0].text, kUpdateQuestion);
  EXPECT_EQ(LastMessage(), UpdatedRecordsMessage(3));
  EXPECT_EQ(dialog_.caption, "Quorix 2026 - Actualización en Grupo.");  // the server's year
  ASSERT_TRUE(main_.Active());
  EXPECT_EQ(main_.FieldByName("NOM_VARI").AsString(), "O'Neil");
  EXPECT_EQ(
      Server("SELECT COUNT(*) FROM IG_VARIA WHERE NOM_VARI = 'O''Neil' AND MET_SATI = 12.5")[0][0]
          .AsInteger(),
      3);

  // By statement: the values bound, the audit values and the log row.
  dialog_.fill = [](GnUpdateController& c) {
    // Written into the SQL text, this value would close its literal and widen the update to every
    // row. As a bound parameter it is just an odd name.
    Type(c, "NOM_VARI", "x' WHERE 1=1; --");
    Type(c, "FRE_MEDI", "3");
  };
  prompt_.Answer(true);
  groups_->LogGeneral2Click();
  EXPECT_EQ(LastMessage(), UpdatedRecordsMessage(3));
  EXPECT_EQ(main_.FieldByName("NOM_VARI").AsString(), "x' WHERE 1=1; --");
  const auto rows = Server(
      "SELECT NOM_VARI, FRE_MEDI, ACT_USUA, ACT_ESTA, ACT_HORA FROM IG_VARIA WHERE COD_EMPR = 2");
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& r : rows) {
    EXPECT_EQ(r[0].AsString(), "x' WHERE 1=1; --");
    EXPECT_EQ(r[1].AsInteger(), 3);
    EXPECT_EQ(r[2].AsString(), "ANA");
    EXPECT_EQ(r[3].AsString(), "M");
    EXPECT_EQ(r[4], Variant(EncodeDateTime(2026, 3, 14, 9, 30, 0, 0)));
  }
  // The row of the other company keeps its name, which it would have lost if the typed "WHERE 1=1"
  // had been run as SQL.
  EXPECT_EQ(Server("SELECT NOM_VARI FROM IG_VARIA WHERE COD_EMPR = 1")[0][0].AsString(),
            "Otra empresa");
  const auto log = Server("SELECT LOG_TIPO, LOG_TABL, LOG_REGI FROM GN_LOGBO");
  // A single row although two updates ran: only the one by statement is logged.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][0].AsString(), "E");
  EXPECT_EQ(log[0][1].AsString(), "IG_VARIA");
  // rfind from position 0 gives 0 only when the text begins with this prefix. What follows the
  // prefix is left open, and the values appear there as parameter names.
  EXPECT_EQ(
      log[0][2].AsString().rfind("Update IG_VARIA set  NOM_VARI = :PGU_1,  FRE_MEDI = :PGU_2, "
                                 "ACT_USUA = :PST_COD_USUA, ACT_HORA = :PDT_ACT_HORA, "
                                 "ACT_ESTA = :PST_ACT_ESTA WHERE COD_EMPR = 2",
                                 0),
      0u)
      << log[0][2].AsString();
}

TEST_P(QZ_SUITE(GroupOperationsTest), AGroupUpdateThatFailsHalfWayChangesNothingAndLogsNothing) {
  ASSERT_NO_FATAL_FAILURE(Start("SELECT * FROM IG_VARIA WHERE COD_EMPR = 2"));
  main_.Close();
  main_.Open();
  // Every row of company 2 gets the same key: the second one clashes with the first.
  dialog_.fill = [](GnUpdateController& c) {
    Type(c, "COD_VARI", "IGUAL");
    Type(c, "NOM_VARI", "Cambiada");
  };
  prompt_.Answer(true);
  // The key column is among the changed fields, so three rows would all become (2, 'IGUAL') and
  // the statement fails.
  const std::string failure = Thrown([&] { groups_->LogGeneral2Click(); });
  EXPECT_EQ(failure.rfind(std::string(kUpdateFailedMessage) + "\n", 0), 0u) << failure;
  // The fixed message and its line break must be followed by something, so the cause of the
  // failure reaches the user.
  EXPECT_GT(failure.size(), std::string(kUpdateFailedMessage).size() + 1);
  EXPECT_EQ(Server("SELECT COUNT(*) FROM IG_VARIA WHERE NOM_VARI = 'Cambiada'")[0][0].AsInteger(),
            0);
  EXPECT_EQ(LogCount(), 0);
  // A change whose log row cannot be written is not made either.
  Exec("DROP TABLE GN_LOGBO");
  dialog_.fill = [](GnUpdateController& c) { Type(c, "NOM_VARI", "Cambiada"); };
  prompt_.Answer(true);
  EXPECT_NE(Thrown([&] { groups_->LogGeneral2Click(); }), "");
  // The update itself would have succeeded here. Finding no changed row shows that it is undone
  // together with the log row that failed.
  EXPECT_EQ(Server("SELECT COUNT(*) FROM IG_VARIA WHERE NOM_VARI = 'Cambiada'")[0][0].AsInteger(),
            0);
}

TEST_P(QZ_SUITE(GroupOperationsTest), JoinsAndMissingRightsAreRefused) {
  ASSERT_NO_FATAL_FAILURE(Start(
      "SELECT V.* FROM IG_VARIA V JOIN GN_EMPRE E ON E.COD_EMPR = V.COD_EMPR WHERE V.COD_EMPR = 2"));
  EXPECT_EQ(Thrown([&] { groups_->LogGeneral1Click(); }), kSingleTableMessage);
  EXPECT_EQ(Thrown([&] { groups_->LogGeneral2Click(); }), kSingleTableMessage);
  main_.Close();
  // The older way to write a join, with a comma between the tables and no JOIN keyword to look
  // for.
  main_.SetCommandText("SELECT * FROM IG_VARIA, GN_EMPRE WHERE IG_VARIA.COD_EMPR = 2");
  EXPECT_EQ(Thrown([&] { groups_->LogGeneral1Click(); }), kSingleTableMessage);
  EXPECT_EQ(Thrown([&] { groups_->LogGeneral2Click(); }), kSingleTableMessage);
  // The refusal comes before the dialog and before any question, so nobody fills in values for an
  // update that can't run.
  EXPECT_EQ(dialog_.shown, 0);
  EXPECT_TRUE(prompt_.History().empty());
}

TEST_P(QZ_SUITE(GroupOperationsTest), TheAuditorIsWarnedAndTheServerHoldsTheGroupLetters) {
  ASSERT_NO_FATAL_FAILURE(Start("SELECT * FROM IG_VARIA", "LUIS", 1));
  // The four clicks run both deletes first and then both updates, which is the order the `i < 2`
  // test below relies on. No answer is scripted, as a warning is all that may appear.
  groups_->LogRegistro1Click();
  groups_->LogGeneral1Click();
  groups_->LogRegistro2Click();
  groups_->LogGeneral2Click();
  ASSERT_EQ(prompt_.History().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(prompt_.History()[i].kind, ScriptedPrompt::Kind::Warning);
    EXPECT_EQ(prompt_.History()[i].text, i < 2 ? kNoDeleteRightMessage : kNoUpdateRightMessage);
  }
  EXPECT_EQ(dialog_.shown, 0);
}

TEST_P(QZ_SUITE(GroupOperationsTest), TheServerRefusesAGroupStatementWithoutItsLetter) {
  // ANA may delete in company 1 but not delete in group by statement.
  ASSERT_NO_FATAL_FAILURE(Start("SELECT * FROM IG_VARIA", "ANA", 1));
  prompt_.Answer(true);
  // The question is asked and answered here, so the client lets the operation through and it is
  // the server that refuses it.
  const std::string failure = Thrown([&] { groups_->LogGeneral1Click(); });
  EXPECT_EQ(failure.rfind(std::string(kDeleteFailedMessage) + "\n", 0), 0u) << failure;
  EXPECT_NE(failure.find("borrar en grupo por sentencia"), std::string::npos) << failure;
  EXPECT_EQ(Server("SELECT COUNT(*) FROM IG_VARIA")[0][0].AsInteger(), 4);
  EXPECT_EQ(LogCount(), 0);
}

// A TEST_P suite runs nothing until it is instantiated, so without this line none of the tests
// above would run.
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(GroupOperationsTest));

}  // namespace
}  // namespace quorix::testing

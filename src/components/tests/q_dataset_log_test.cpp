// The change log over the real application server with the demo's contracts, read back from
// GN_LOGBO with SQL.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "components/change_log/q_dataset_log.h"
#include "components/change_log/q_dataset_log_list.h"
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "data/s_database.h"
#include "data/s_query.h"
#include "data/string_list.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/workstation.h"
#include "server/database.h"
#include "server/demo_data.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

// The column order matters: the tests pick lines of LOG_REGI by position, so SAL_BASI, the sixth
// column, is regi[5]. The ORDER BY settles which contract the dataset stands on after Open.
constexpr const char* kContracts =
    "SELECT COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, COD_CARG, SAL_BASI FROM NM_CONTR "
    "WHERE COD_EMPR = 1 ORDER BY COD_EMPL, NRO_CONT";

// The texts come first and the date and the number last, so the order differs from the SELECT in
// LogRows, which has to map them by index.
struct LogRow {
  std::string tipo, usua, tabl, regi, dipm, maqu;
  TDateTime fech;
  double empl;
};

// Members are destroyed in reverse order, so the log goes before the dataset it watches and the
// dataset before its connection. Keep the declarations in this order.
class QZ_SUITE(ChangeLogTest) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base class returns from the base SetUp alone, so this one has to stop by
    // itself before it starts a server.
    if (IsSkipped()) return;
    StartDemoServer();
    // The transport has to be in place before AppServer is used for the login on the next line.
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    ASSERT_EQ(Login(connection_.AppServer(), "DEMO", "quorix-demo", 1), 0);
    contracts_.ProviderName = "DtsPTemporal";
    contracts_.SetRemoteServer(&connection_);
    contracts_.SetCommandText(kContracts);
    contracts_.SMainTable = "NM_CONTR";
  }
  void TearDown() override {
    // Detaching comes first, while the dataset is still open and whole, so that it gets its own
    // handlers back before it is closed.
    log_.SetDataSet(nullptr);
    contracts_.Close();
    connection_.Close();  // a connection never outlives its server
    ServerTest::TearDown();
  }

  // Reads the log straight from the database, not through the dataset under test. The query sets
  // no order, so the tests that look inside a row first assert that there is exactly one.
  std::vector<LogRow> LogRows() {
    const QueryResult r = OpenDatabase(target_)->Query(
        "SELECT LOG_TIPO, LOG_USUA, LOG_FECH, LOG_TABL, LOG_REGI, LOG_DIPM, LOG_MAQU, LOG_EMPL FROM GN_LOGBO");
    std::vector<LogRow> rows;
    // The date is v[2] in the SELECT but follows the six texts in LogRow, hence the jump from v[1]
    // to v[3] and back.
    for (const auto& v : r.rows)
      rows.push_back({VarToStr(v[0]), VarToStr(v[1]), VarToStr(v[3]), VarToStr(v[4]),
                      VarToStr(v[5]), VarToStr(v[6]), v[2].AsDateTime(), v[7].AsDouble()});
    return rows;
  }
  // Expects a statement that yields a row: at() throws when the result is empty.
  int64_t Count(const std::string& sql) {
    return OpenDatabase(target_)->Query(sql).rows.at(0).at(0).AsInt64();
  }
  // Attaches the log before the dataset is opened. Handlers that a test wants the log to save and
  // run must be set on the dataset before this call.
  void Watch() {
    log_.FUsuario = "DEMO";
    log_.SetDataSet(&contracts_);
    contracts_.Open();
  }
  // Builds the text as LOG_DIPM stores it, one address to a line in the order the platform lists
  // them.
  static std::string Addresses() {
    TStringList lines;
    for (const std::string& a : WorkstationAddresses()) lines.Add(a);
    return lines.Text();
  }

  SDCOMConnection connection_{"DCOMCnction"};
  SClientDataSet contracts_{"QryContr"};
  TQDatasetLog log_;
};

TEST_P(QZ_SUITE(ChangeLogTest), ADeleteWritesOneRowWithEveryDataField) {
  Watch();
  contracts_.OnCalcFields = [](TDataSet&) {};
  // The values are read before the delete, because afterwards the dataset no longer stands on this
  // record.
  const std::string empl = contracts_.FieldByName("COD_EMPL").AsString();
  const std::string cont = contracts_.FieldByName("NRO_CONT").AsString();
  // The salary is compared by its display text, as the log writes what the user sees and not the
  // raw number.
  const std::string sala = contracts_.FieldByName("SAL_BASI").DisplayText();
  contracts_.Delete();

  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 1u);
  const LogRow& r = rows[0];
  EXPECT_EQ(r.tipo, "D");
  EXPECT_EQ(r.usua, "DEMO");
  EXPECT_EQ(r.tabl, "NM_CONTR");
  EXPECT_EQ(r.fech, DemoAnchorDate());  // the server's clock
  TStringList regi;
  regi.SetText(r.regi);
  // Six lines for the six columns of kContracts: a delete records the whole row, whereas an edit
  // records a selection.
  ASSERT_EQ(regi.Count(), 6);
  EXPECT_EQ(regi[0], "COD_EMPR = 1");
  EXPECT_EQ(regi[1], "COD_EMPL = " + empl);
  EXPECT_EQ(regi[2], "NRO_CONT = " + cont);
  EXPECT_EQ(regi[5], "SAL_BASI = " + sala);
  // LOG_EMPL repeats the employee code as a number, so the text is converted for the comparison.
  EXPECT_EQ(r.empl, std::stod(empl));
  EXPECT_EQ(r.maqu, ComputerName());
  EXPECT_EQ(r.dipm, Addresses());
  // The contract itself must be gone too, otherwise a log row could stand for a delete that did
  // not happen.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = " + empl +
                  " AND NRO_CONT = " + cont),
            0);
}

// Five lines are expected: the three key fields, IND_ACTI because it is listed for reporting, and
// SAL_BASI because it changed. COD_CARG is neither changed nor listed, so it has no line in spite
// of its new label.
TEST_P(QZ_SUITE(ChangeLogTest), AnEditWritesChangedKeyAndReportedFieldsWithDisplayTexts) {
  Watch();
  // The format is set before the old text is taken, so both sides of the SAL_BASI line use it:
  // 1234567.5 becomes 1,234,567.50.
  contracts_.FieldByName("SAL_BASI").DisplayFormat = "#,##0.00";
  contracts_.FieldByName("COD_CARG").SetDisplayLabel("Cargo");
  // Written in lower case, yet it selects IND_ACTI: the list is matched without regard to case.
  log_.FieldsToReportOnEdit = "ind_acti";
  const std::string before = contracts_.FieldByName("SAL_BASI").DisplayText();
  const std::string empl = contracts_.FieldByName("COD_EMPL").AsString();
  contracts_.Edit();
  contracts_.FieldByName("SAL_BASI").SetAsFloat(1234567.5);
  contracts_.Post();

  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].tipo, "E");
  TStringList regi;
  regi.SetText(rows[0].regi);
  const std::string ind = contracts_.FieldByName("IND_ACTI").AsString();
  ASSERT_EQ(regi.Count(), 5) << rows[0].regi;
  EXPECT_EQ(regi[0], "COD_EMPR: Anterior = 1, Actual = 1");
  EXPECT_EQ(regi[1], "COD_EMPL: Anterior = " + empl + ", Actual = " + empl);
  EXPECT_EQ(regi[3], "IND_ACTI: Anterior = " + ind + ", Actual = " + ind);
  EXPECT_EQ(regi[4], "SAL_BASI: Anterior = " + before + ", Actual = 1,234,567.50");
  // The log has found the key columns of the main table by itself and joins them with semicolons.
  EXPECT_EQ(log_.FFieldsPrimaryKey(), "COD_EMPR;COD_EMPL;NRO_CONT");
  EXPECT_EQ(rows[0].empl, std::stod(empl));
}

// No field differs and FieldsToReportOnEdit is empty here, so nothing but the key is left to
// report.
TEST_P(QZ_SUITE(ChangeLogTest), AnEditThatChangesNothingStillWritesTheKeyFields) {
  Watch();
  contracts_.Edit();
  contracts_.Post();
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 1u);
  TStringList regi;
  regi.SetText(rows[0].regi);
  EXPECT_EQ(regi.Count(), 3) << rows[0].regi;  // COD_EMPR, COD_EMPL, NRO_CONT
}

// The new row is contract 2 of an employee who is already there, so the key is complete and new.
// The count going up by one shows that the insert reached the table and that the empty log is not
// the result of a failed post.
TEST_P(QZ_SUITE(ChangeLogTest), AnInsertWritesNothing) {
  Watch();
  const int64_t before = Count("SELECT COUNT(*) FROM NM_CONTR");
  contracts_.Append();
  contracts_.FieldByName("COD_EMPR").SetAsInteger(1);
  contracts_.FieldByName("COD_EMPL").SetAsFloat(10001000);  // the demo's first employee
  contracts_.FieldByName("NRO_CONT").SetAsInteger(2);
  contracts_.Post();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NM_CONTR"), before + 1);
  EXPECT_TRUE(LogRows().empty());
}

TEST_P(QZ_SUITE(ChangeLogTest), AChangeTheServerRefusesLeavesNoLogRow) {
  Watch();
  // Another user removes the first two contracts behind the dataset's back.
  const std::string first = contracts_.FieldByName("COD_EMPL").AsString() +
                            " AND NRO_CONT = " + contracts_.FieldByName("NRO_CONT").AsString();
  // Moving on leaves the dataset on the second contract, so the edit below meets that one and the
  // delete, after First, the other.
  contracts_.Next();
  const std::string second = contracts_.FieldByName("COD_EMPL").AsString() +
                             " AND NRO_CONT = " + contracts_.FieldByName("NRO_CONT").AsString();
  // Removed directly in the database: the dataset still holds both records and learns that they
  // are gone when the server finds no row to change.
  Exec("DELETE FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = " + first);
  Exec("DELETE FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = " + second);
  contracts_.OnReconcileError = SClientDataSet::QuorixReconcileError;

  contracts_.Edit();
  contracts_.FieldByName("SAL_BASI").SetAsFloat(5);
  EXPECT_THROW(contracts_.Post(), Error);
  contracts_.First();
  EXPECT_THROW(contracts_.Delete(), Error);
  EXPECT_TRUE(LogRows().empty());

  // The change the user gives up takes its row with it; the next accepted change writes one.
  contracts_.CancelUpdates();
  // Reads the contracts again, so that the dataset stands on one that still exists before the
  // change that must succeed.
  contracts_.Refresh();
  contracts_.Edit();
  contracts_.FieldByName("SAL_BASI").SetAsFloat(6);
  contracts_.Post();
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].regi.find("Actual = 6"), std::string::npos) << rows[0].regi;
}

// One reason for refusal: setup spoils a single condition of a working dataset and log, and
// message is the exact text expected for it.
struct Refusal {
  const char* name;
  std::function<void(SClientDataSet&, TQDatasetLog&)> setup;
  const char* message;
};

// The delete and the save must fail with the same message, and at the end neither the contracts
// nor the log may have changed. A change that cannot be recorded is not carried out.
TEST_P(QZ_SUITE(ChangeLogTest), AWatchedDatasetThatCannotBeLoggedRefusesTheDeleteAndTheSave) {
  const Refusal cases[] = {
      {"no main table", [](SClientDataSet& d, TQDatasetLog&) { d.SMainTable = "  "; },
       "La consulta no tiene asignada la tabla principal"},
      {"no user", [](SClientDataSet&, TQDatasetLog& l) { l.FUsuario.clear(); },
       "No se ha asignado el campo usuario para las pistas de Auditoria"},
      // A read-only dataset refuses a delete itself, before any handler runs.
      {"read only", [](SClientDataSet& d, TQDatasetLog&) { d.SetReadOnly(true); },
       "No se puede modificar un conjunto de datos de sólo lectura"},
  };
  const int64_t contracts = Count("SELECT COUNT(*) FROM NM_CONTR");
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh dataset and log, so one spoiled setting cannot affect the next. The
    // log is declared later and so is destroyed first.
    SClientDataSet d("QryContr");
    d.ProviderName = "DtsPTemporal";
    d.SetRemoteServer(&connection_);
    d.SetCommandText(kContracts);
    d.SMainTable = "NM_CONTR";
    TQDatasetLog log;
    log.FUsuario = "DEMO";
    log.SetDataSet(&d);
    d.Open();
    // Spoiled after Open, which shows that the conditions are checked when a change is made and
    // not just when the log is attached. A main table of two blanks counts as none.
    c.setup(d, log);
    // The read-only dataset refuses an edit itself; the log's message refuses its delete.
    try {
      d.Delete();
      ADD_FAILURE() << "the delete went through";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    if (!d.ReadOnly()) {
      d.Edit();
      d.FieldByName("SAL_BASI").SetAsFloat(1);
      try {
        d.Post();
        ADD_FAILURE() << "the save went through";
      } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
      }
      // Gives up the refused edit, so that the dataset is not left in edit state when the case
      // ends.
      d.Cancel();
    }
  }
  {  // A dataset that became read-only while it was being edited: the log refuses the save.
    contracts_.Open();
    log_.FUsuario = "DEMO";
    log_.SetDataSet(&contracts_);
    // Edit has to come before SetReadOnly: the dataset would refuse to enter edit state afterwards
    // and the log's own check would not be reached.
    contracts_.Edit();
    contracts_.FieldByName("SAL_BASI").SetAsFloat(1);
    contracts_.SetReadOnly(true);
    try {
      contracts_.Post();
      ADD_FAILURE() << "the save went through";
    } catch (const Error& e) {
      EXPECT_EQ(
          std::string(e.what()),
          "La consulta para las pistas de Auditoría debe ser modificable y de una sola tabla");
    }
    contracts_.Cancel();
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NM_CONTR"), contracts);
  // Both save attempts write a salary of 1, so a single row with that value would mean a refused
  // save got through.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NM_CONTR WHERE SAL_BASI = 1"), 0);
  EXPECT_TRUE(LogRows().empty());
}

TEST_P(QZ_SUITE(ChangeLogTest), DisabledLogStillRunsTheHandlersTheDatasetHadBefore) {
  std::vector<std::string> calls;
  // Set before Watch, so these are the handlers that the log finds, saves and calls in turn.
  contracts_.BeforeDelete = [&](TDataSet&) { calls.push_back("delete"); };
  contracts_.BeforeEdit = [&](TDataSet&) { calls.push_back("edit"); };
  contracts_.BeforePost = [&](TDataSet&) { calls.push_back("post"); };
  Watch();
  log_.Enabled = false;
  contracts_.Edit();
  contracts_.FieldByName("SAL_BASI").SetAsFloat(2);
  contracts_.Post();
  contracts_.Delete();
  // Edit, post and delete passed through in that order although the log was off, so Enabled
  // governs the writing and not the forwarding.
  EXPECT_EQ(calls, (std::vector<std::string>{"edit", "post", "delete"}));
  EXPECT_TRUE(LogRows().empty());
  // Enabled again, the saved handlers run first and then the log writes.
  log_.Enabled = true;
  contracts_.Delete();
  EXPECT_EQ(calls.back(), "delete");
  EXPECT_EQ(LogRows().size(), 1u);
  // Detached, the dataset has its own handlers back.
  log_.SetDataSet(nullptr);
  contracts_.Delete();
  EXPECT_EQ(LogRows().size(), 1u);
  // Three calls with the log disabled, one delete with it enabled and one after detaching make
  // five. The log stays at one row, from the enabled delete.
  EXPECT_EQ(calls.size(), 5u);
}

// The list finds logs by dataset, while the separate owner keeps them alive. Removing a log from
// the list therefore neither destroys nor detaches it.
TEST_P(QZ_SUITE(ChangeLogTest), TheListCreatesOneLogPerDatasetAndAddingAgainReEnablesIt) {
  TQDatasetLogOwner owner;
  TQDatasetLogList list(&owner, "DEMO");
  SClientDataSet other("QryOtro");
  EXPECT_EQ(list.Add(contracts_), 0);
  EXPECT_EQ(list.Add(other), 1);
  EXPECT_TRUE(list.Contains(other));
  list[0].Enabled = false;
  list[0].FUsuario = "OTRO";
  // Adding a known dataset returns its old position 0 and puts back both settings changed above:
  // the log is enabled and has the list's user again.
  EXPECT_EQ(list.Add(contracts_), 0);
  EXPECT_TRUE(list[0].Enabled);
  EXPECT_EQ(list[0].FUsuario, "DEMO");
  list.SetUsua("ANA");
  EXPECT_EQ(list[1].FUsuario, "ANA");
  // Taken before Remove, since the position in the list is gone afterwards; the pointer stays good
  // because the owner still holds the log.
  TQDatasetLog* removed = &list[1];
  EXPECT_EQ(list.Remove(other), 1);
  EXPECT_EQ(list.IndexOf(other), -1);
  EXPECT_EQ(removed->DataSet(), &other);  // still attached, still owned

  // The fixture's own log_ is not attached in this test, so the single row comes from the log that
  // the list created.
  contracts_.Open();
  contracts_.Delete();
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 1u);
  // The server writes the row in the name of the session's user, whatever the log names.
  EXPECT_EQ(rows[0].usua, "DEMO");
}

// A dataset of a kind the log does not know.
class MemoryDataSet : public TDataSet {
 protected:
  // Supplies one record, because the test needs something to delete.
  DataPacket InternalOpen() override {
    DataPacket p;
    p.fields = {FieldDef{"COD", FieldType::Integer}};
    p.rows = {{Variant(1)}};
    return p;
  }
  // Accepts a change without complaint, so the error in the test can come from the log and not
  // from the dataset.
  void WriteRecord(UpdateKind, const Record*, Record*) override {}
};

TEST(ChangeLogKinds, ADatasetOfAnotherKindIsRefusedByName) {
  MemoryDataSet d;
  TQDatasetLog log;
  log.FUsuario = "DEMO";
  log.SetDataSet(&d);
  d.Open();
  try {
    d.Delete();
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "El componente MemoryDataSet no tiene programación");
  }
}

TEST(ChangeLogKinds, ALocalQueryWritesWithTheWorkstationClockAndNeedsALiveQuery) {
  // The process number keeps test runs at the same time from sharing a file, and the remove clears
  // away one left by an earlier run.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("qz_changelog_" + std::to_string(::getpid()) + ".sqlite"))
                               .string();
  std::remove(path.c_str());
  {
    // The inner block ends the life of the database and its queries before the file is removed.
    SDatabase db("DbLocal");
    db.SetDatabaseName(path);
    db.ExecSQL(
        "CREATE TABLE GN_LOGBO (LOG_TIPO CHAR(1), LOG_USUA VARCHAR(8), LOG_FECH DATETIME, LOG_TABL "
        "VARCHAR(30), LOG_REGI TEXT, LOG_DIPM TEXT, LOG_MAQU VARCHAR(100), LOG_EMPL FLOAT)");
    // COD_EMPL is the primary key, so an edit reports it even when unchanged, and its value 77
    // also fills LOG_EMPL.
    db.ExecSQL("CREATE TABLE NOTAS (COD_EMPL FLOAT PRIMARY KEY, TXT VARCHAR(10))");
    db.ExecSQL("INSERT INTO NOTAS VALUES (77, 'a')");
    SQuery notas("QryNotas");
    notas.SetDatabase(&db);
    notas.SQL().Add("SELECT * FROM NOTAS");
    // A fixed time makes LOG_FECH predictable. The clock is declared before the log that points to
    // it and so outlives it.
    FixedClock clock(EncodeDateTime(2025, 2, 3, 4, 5, 6, 0));
    TQDatasetLog log;
    log.FUsuario = "DEMO";
    log.Clock = &clock;
    log.SetDataSet(&notas);
    notas.Open();
    try {  // a live query without SMainTable
      notas.Delete();
      ADD_FAILURE();
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()),
                "QDataSetLog: La consulta no tiene asignada la tabla principal");
    }
    // The same log accepts the dataset as soon as the table is named, without being attached
    // again.
    notas.SMainTable = "NOTAS";
    notas.Edit();
    notas.FieldByName("TXT").SetAsString("b");
    notas.Post();

    SQuery check;
    check.SetDatabase(&db);
    check.SQL().Add("SELECT * FROM GN_LOGBO");
    check.Open();
    ASSERT_EQ(check.RecordCount(), 1);
    EXPECT_EQ(check.FieldByName("LOG_TIPO").AsString(), "E");
    EXPECT_EQ(check.FieldByName("LOG_TABL").AsString(), "NOTAS");
    EXPECT_EQ(check.FieldByName("LOG_FECH").AsDateTime(), clock.Now());
    EXPECT_EQ(check.FieldByName("LOG_EMPL").AsFloat(), 77);
    // One line for the key, which did not change, and one for TXT, which did, joined by a line
    // feed and with none after the last.
    EXPECT_EQ(check.FieldByName("LOG_REGI").AsString(),
              "COD_EMPL: Anterior = 77, Actual = 77\nTXT: Anterior = a, Actual = b");
    db.SetConnected(false);
  }
  std::remove(path.c_str());
}

// Runs the parameterized suite once per transport. The ChangeLogKinds tests are plain ones and run
// once.
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(ChangeLogTest));

}  // namespace
}  // namespace quorix::testing

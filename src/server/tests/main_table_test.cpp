// Deltas travel with the dataset's main table: the server applies them to that table, only from
// its own columns, and refuses a table that is missing, not the client's to write, not the
// provider's or not in the statement. Also, a dataset requeried through the server keeps its
// fields as the form left them.
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "platform/error.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

// Stores two employees, 100 and 200, with one contract each, and points contracts_ at the server
// through connection_. Both tables have COD_EMPR and COD_EMPL, which is what lets the tests tell a
// column's name from the table it comes from.
class QZ_SUITE(MainTableTest) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Exec(
        "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, ACT_USUA) VALUES (1, 100, 'Ana', 'RRHH')");
    Exec(
        "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, ACT_USUA) VALUES (1, 200, 'Luis', 'RRHH')");
    Exec(
        "INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, COD_CARG, ACT_USUA) VALUES (1, 100, 1, 'ANALISTA', 'NOMINA')");
    Exec(
        "INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, COD_CARG, ACT_USUA) VALUES (1, 200, 1, 'JEFE', 'NOMINA')");
    // The connection gets its client from this callback, so opening contracts_ goes through a
    // client that is already logged in.
    connection_.SetTransport([this](const SDCOMConnection&) { return LoggedIn(); });
    contracts_.SetRemoteServer(&connection_);
    contracts_.ProviderName = "DtsPTemporal";
  }
  // Closes in the reverse order of use: the dataset works through the connection, and the
  // connection through what the base class set up.
  void TearDown() override {
    contracts_.Close();
    connection_.Close();
    ServerTest::TearDown();
  }
  std::string Value(const std::string& sql) {
    const auto rows = Rows(*LoggedIn(), sql);
    return rows.empty() ? "<none>" : VarToStr(rows[0][0]);
  }

  SDCOMConnection connection_{"DCOMCnction"};
  SClientDataSet contracts_{"QryContratos"};
};

// The first five columns belong to NM_CONTR and NOM_EMPL to BI_EMPLE. The order matters to the
// tests: employee 100 is the row current after Open(), and employee 200 the one that Last()
// reaches.
const char* kJoined =
    "SELECT C.COD_EMPR, C.COD_EMPL, C.NRO_CONT, C.COD_CARG, C.ACT_USUA, E.NOM_EMPL FROM NM_CONTR C "
    "JOIN BI_EMPLE E ON E.COD_EMPR = C.COD_EMPR AND E.COD_EMPL = C.COD_EMPL ORDER BY C.COD_EMPL";

TEST_P(QZ_SUITE(MainTableTest), AJoinedStatementChangesItsMainTableOnly) {
  contracts_.SMainTable = "NM_CONTR";
  contracts_.SQL().Add(kJoined);
  contracts_.Open();
  ASSERT_EQ(contracts_.RecordCount(), 2);
  contracts_.Edit();
  contracts_.FieldByName("COD_CARG").SetAsString("GERENTE");
  contracts_.FieldByName("NOM_EMPL").SetAsString("Ana María");  // the joined table's: not written
  contracts_.Post();
  // Post() has already sent the change to the server, so none is left waiting in the dataset.
  EXPECT_EQ(contracts_.ChangeCount(), 0);
  EXPECT_EQ(Value("SELECT COD_CARG FROM NM_CONTR WHERE COD_EMPL = 100"), "GERENTE");
  EXPECT_EQ(Value("SELECT NOM_EMPL FROM BI_EMPLE WHERE COD_EMPL = 100"), "Ana");
  // The last row is employee 200. Its contract goes, and the employee joined to it has to stay.
  contracts_.Last();
  contracts_.Delete();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPL = 200"), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPL = 200"), "1");
}

TEST_P(QZ_SUITE(MainTableTest), WithoutAMainTableAJoinedStatementIsRefused) {
  contracts_.SQL().Add(kJoined);
  contracts_.Open();
  contracts_.Edit();
  contracts_.FieldByName("COD_CARG").SetAsString("GERENTE");
  // FAIL() leaves the test by returning, not by throwing an Error, so the handler below sees only
  // what Post() threw.
  try {
    contracts_.Post();
    FAIL() << "a joined statement without a main table was applied";
  } catch (const Error& e) {
    EXPECT_EQ(
        std::string(e.what()),
        "QryContratos: No se pudo determinar la tabla principal de los cambios del proveedor DtsPTemporal");
  }
  EXPECT_EQ(Value("SELECT COD_CARG FROM NM_CONTR WHERE COD_EMPL = 100"), "ANALISTA");
}

TEST_P(QZ_SUITE(MainTableTest), KeysMustComeFromTheMainTablesOwnColumns) {
  // The employee's COD_EMPR and COD_EMPL (and audit columns) come first, from BI_EMPLE: they are
  // not the contract's key, however they are named.
  contracts_.SMainTable = "NM_CONTR";
  contracts_.SQL().Add(
      "SELECT E.*, C.NRO_CONT, C.COD_CARG FROM BI_EMPLE E JOIN NM_CONTR C ON C.COD_EMPR = E.COD_EMPR AND "
      "C.COD_EMPL = E.COD_EMPL");
  contracts_.Open();
  contracts_.Edit();
  contracts_.FieldByName("COD_CARG").SetAsString("GERENTE");
  try {
    contracts_.Post();
    FAIL() << "a key taken from a joined table was used";
  } catch (const Error& e) {
    // The join makes both COD_EMPR values equal, so the value itself would have been right: the
    // refusal depends on the table the column was read from. COD_EMPL is in the same position, but
    // the message names COD_EMPR alone.
    EXPECT_EQ(std::string(e.what()),
              "QryContratos: Falta el campo llave COD_EMPR de la tabla NM_CONTR");
  }
  EXPECT_EQ(Value("SELECT COUNT(*) FROM NM_CONTR WHERE COD_CARG = 'GERENTE'"), "0");
}

TEST_P(QZ_SUITE(MainTableTest), TheScratchProviderWritesTheTableItIsToldOf) {
  // Written in lower case on purpose: the main table is matched with the statement's NM_CONTR
  // whatever the case.
  contracts_.SMainTable = "nm_contr";
  contracts_.SQL().Add(
      "SELECT * FROM NM_CONTR WHERE COD_EMPL IN (SELECT COD_EMPL FROM BI_EMPLE WHERE NOM_EMPL = 'Luis')");
  contracts_.Open();
  ASSERT_EQ(contracts_.RecordCount(), 1);
  contracts_.Edit();
  contracts_.FieldByName("COD_CARG").SetAsString("DIRECTOR");
  contracts_.Post();
  EXPECT_EQ(Value("SELECT COD_CARG FROM NM_CONTR WHERE COD_EMPL = 200"), "DIRECTOR");
}

TEST_P(QZ_SUITE(MainTableTest), ARequeryKeepsTheFieldsAsTheFormLeftThem) {
  contracts_.SMainTable = "NM_CONTR";
  contracts_.SQL().Add(kJoined);
  contracts_.Open();
  contracts_.FieldByName("COD_CARG").SetDisplayLabel("Cargo");
  contracts_.FieldByName("ACT_USUA").Visible = false;
  // A refresh runs the same statement again and must not put the label back to the column name.
  contracts_.Refresh();
  EXPECT_EQ(contracts_.FieldByName("COD_CARG").DisplayLabel(), "Cargo");
  contracts_.Close();
  contracts_.SQL().Clear();
  contracts_.SQL().Add(kJoined);  // the usual requery: the same statement written again
  contracts_.Open();
  EXPECT_EQ(contracts_.FieldByName("COD_CARG").DisplayLabel(), "Cargo");
  EXPECT_FALSE(contracts_.FieldByName("ACT_USUA").Visible);
  // A different statement does not inherit the settings: COD_CARG is in both, but its label goes
  // back to the field name.
  contracts_.SQL().Clear();
  contracts_.SQL().Add("SELECT COD_EMPR, COD_EMPL, NRO_CONT, COD_CARG FROM NM_CONTR");
  contracts_.Open();
  EXPECT_EQ(contracts_.FieldByName("COD_CARG").DisplayLabel(), "COD_CARG");
}

TEST_P(QZ_SUITE(MainTableTest), TablesThatCannotTakeTheChangesAreRefused) {
  struct Case {
    const char* provider;
    const char* statement;
    const char* mainTable;
    const char* message;
  };
  // Each case fails for its own reason: a table that is not there, QZ_CLAVE, which gets the same
  // answer as if it were not there, a table kept for the administration, a table that the
  // statement does not read, and a provider tied to another table. The messages are compared
  // whole, so a change of wording on the server has to be made here too.
  const Case cases[] = {
      {"DtsPTemporal", "SELECT * FROM NM_CONTR", "NO_EXISTE",
       "La tabla principal NO_EXISTE no existe"},
      {"DtsPTemporal", "SELECT * FROM NM_CONTR", "QZ_CLAVE",
       "La tabla principal QZ_CLAVE no existe"},
      {"DtsPTemporal", "SELECT * FROM GN_UEMPR", "GN_UEMPR",
       "La tabla GN_UEMPR solo se modifica desde la administración"},
      {"DtsPTemporal", "SELECT * FROM NM_CONTR", "BI_EMPLE",
       "La tabla principal BI_EMPLE no está en la sentencia del conjunto de datos"},
      {"DtsPInsHisto", "", "NM_CONTR", "El proveedor DtsPInsHisto solo modifica la tabla IG_HISTT"},
  };
  auto client = LoggedIn();
  for (const Case& c : cases) {
    Delta d;
    d.mainTable = c.mainTable;
    d.fields = {{"COD_EMPR", FieldType::SmallInt, 0, true, false},
                {"COD_EMPL", FieldType::Float, 0, true, false},
                {"NRO_CONT", FieldType::SmallInt, 0, true, false}};
    // A delete carries old values only. These are the key of employee 100's contract, which
    // exists, so a delta applied to NM_CONTR by mistake would bring the final count from 2 down to
    // 1.
    d.records.push_back({UpdateKind::Delete, {Variant(1), Variant(100.0), Variant(1)}, {}});
    try {
      client->ApplyUpdates(c.provider, c.statement, d, -1);
      // ADD_FAILURE() records the failure and goes on, so one bad case does not hide the ones
      // after it.
      ADD_FAILURE() << c.mainTable << " took the delta";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_EQ(Value("SELECT COUNT(*) FROM NM_CONTR"), "2");
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(MainTableTest));

}  // namespace
}  // namespace quorix::testing

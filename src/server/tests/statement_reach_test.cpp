// What a hostile client sent to read or change other companies' rows through its statements:
// functions that change the connection's settings, errors that carry row values, and conditions
// that fail on one row only. Each is sent as the client sent it, over the network.
#include "platform/error.h"
#include "server/database.h"
#include "server/dataset_service.h"
#include "server/statement_policy.h"
#include "server/user_admin.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

class QZ_SUITE(StatementReachTest) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    Exec("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) VALUES (1, 10, 'Eva', "
         "'Ruiz'), (2, 20, 'Juan', 'Mora'), (3, 30, 'Sofía', 'Ospina Pérez')");
    Exec("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, SAL_BASI) VALUES (1, 10, 1, 1000), "
         "(2, 20, 1, 4321987), (3, 30, 1, 7654321)");
    // A user of company 1 alone, with every letter there.
    std::unique_ptr<Database> db = OpenDatabase(target_);
    AddUser(*db, "EVA", "Eva Ruiz", "clave-eva-1", HashCost::Minimal);
    GrantCompany(*db, "EVA", 1, "D", "SSSSSSSSS");
  }

  std::unique_ptr<IAppServer> Eva() {
    std::unique_ptr<IAppServer> client = Connect();
    std::string error;
    EXPECT_EQ(Login(*client, "EVA", "clave-eva-1", 1, nullptr, &error), 0) << error;
    return client;
  }

  // The error text of an EjecutarSQL, empty when it ran.
  static std::string Execute(IAppServer& client, const std::string& sql) {
    std::vector<Variant> args = {VarArrayOf({Variant(sql)}), Variant(VariantArray(0, -1)),
                                 Variant(std::string())};
    return client.CallMethod("EjecutarSQL", args).AsInteger() == 0 ? std::string()
                                                                   : VarToStr(args[2]);
  }

  // The error text of an open, empty when it answered.
  static std::string Open(IAppServer& client, const std::string& sql) {
    try {
      client.GetRecords("DtsPTemporal", sql, {});
      return {};
    } catch (const Error& e) {
      return e.what();
    }
  }

  // Every employee and salary as the owner sees them.
  std::vector<std::string> Everything() {
    const QueryResult r = OpenDatabase(target_)->Query(
        "SELECT E.COD_EMPR, E.NOM_EMPL, C.SAL_BASI FROM BI_EMPLE E JOIN NM_CONTR C ON "
        "C.COD_EMPR = E.COD_EMPR AND C.COD_EMPL = E.COD_EMPL ORDER BY E.COD_EMPR");
    std::vector<std::string> rows;
    for (const auto& row : r.rows)
      rows.push_back(VarToStr(row[0]) + " " + VarToStr(row[1]) + " " + VarToStr(row[2]));
    return rows;
  }

  const std::vector<std::string> untouched_ = {"1 Eva 1000", "2 Juan 4321987", "3 Sofía 7654321"};
};

// Nothing of companies 2 and 3 may appear in an answer to EVA.
void ExpectNothingOfOthers(const std::string& answer, const std::string& sent) {
  for (const char* secret : {"Juan", "Sofía", "Ospina", "4321987", "7654321"})
    EXPECT_EQ(answer.find(secret), std::string::npos) << sent << ": " << answer;
}

TEST_P(QZ_SUITE(StatementReachTest), SettingsChangedInsideAStatementAreRefusedAndChangeNothing) {
  auto eva = Eva();
  const std::string setting =
      "ts_stat('SELECT to_tsvector(set_config(''quorix.companies'',''1,2,3'',true))')";
  const std::string open = "SELECT E.COD_EMPR, E.NOM_EMPL FROM " + setting + " S, BI_EMPLE E";
  const std::string answer = Open(*eva, open);
  EXPECT_NE(answer.find("La función TS_STAT no se permite"), std::string::npos) << answer;
  ExpectNothingOfOthers(answer, open);
  const std::string rename = "UPDATE BI_EMPLE SET NOM_EMPL = 'Renombrada' WHERE COD_EMPR = 3 AND "
                             "EXISTS (SELECT 1 FROM " +
                             setting + ")";
  EXPECT_NE(Execute(*eva, rename).find("La función TS_STAT no se permite"), std::string::npos);
  for (const char* catalog : {"SELECT * FROM pg_stat_activity", "SELECT name FROM sqlite_master",
                              "SELECT * FROM information_schema.tables"})
    EXPECT_NE(Open(*eva, catalog).find("no se permite"), std::string::npos) << catalog;
  EXPECT_EQ(Everything(), untouched_);
}

TEST_P(QZ_SUITE(StatementReachTest), ErrorsCarryNoValueOfAnotherCompany) {
  auto eva = Eva();
  for (const char* sql :
       {"UPDATE BI_EMPLE SET NOM_EMPL=NOM_EMPL WHERE COD_EMPR=3 AND json_extract('{}', "
        "NOM_EMPL||' '||APE_EMPL) IS NULL",
        "UPDATE NM_CONTR SET SAL_BASI=SAL_BASI WHERE COD_EMPR=2 AND json_extract('{}', "
        "'$.'||SAL_BASI) IS NULL"}) {
    const std::string answer = Execute(*eva, sql);
    EXPECT_NE(answer.find("La función JSON_EXTRACT no se permite"), std::string::npos) << answer;
    ExpectNothingOfOthers(answer, sql);
  }
  EXPECT_EQ(Everything(), untouched_);
}

// A condition that fails on one row only (the absolute value of the smallest integer) tells,
// by failing, whether that row exists. It is evaluated on the rows of the session's companies
// alone: in the WHERE of a change, in its SET and in a read.
TEST_P(QZ_SUITE(StatementReachTest), AConditionIsNeverEvaluatedOnAnotherCompanysRows) {
  auto eva = Eva();
  const auto failsOn = [](const std::string& condition) {
    return "ABS(-9223372036854775807 - CAST(" + condition + " AS INTEGER)) > 0";
  };
  // The oracle works: it fails on EVA's own row.
  EXPECT_NE(Open(*eva, "SELECT COUNT(*) FROM BI_EMPLE WHERE " + failsOn("COD_EMPL = 10")), "");
  for (const std::string& probe :
       {"SELECT COUNT(*) FROM BI_EMPLE WHERE " + failsOn("COD_EMPL = 30"),
        "SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = 2 AND " + failsOn("SAL_BASI = 4321987")})
    EXPECT_EQ(Open(*eva, probe), "") << probe;
  for (const std::string& probe :
       {"UPDATE BI_EMPLE SET NOM_EMPL = NOM_EMPL WHERE " + failsOn("COD_EMPL = 30"),
        "UPDATE NM_CONTR SET SAL_BASI = SAL_BASI WHERE COD_EMPR = 2 AND " +
            failsOn("SAL_BASI = 4321987"),
        "UPDATE BI_EMPLE SET NOM_EMPL = CASE WHEN " + failsOn("COD_EMPL = 30") +
            " THEN NOM_EMPL END WHERE COD_EMPR IN (2, 3)",
        "DELETE FROM NM_CONTR WHERE COD_EMPR = 2 AND " + failsOn("SAL_BASI = 4321987")})
    EXPECT_EQ(Execute(*eva, probe), "") << probe;
  EXPECT_EQ(Everything(), untouched_);
  // Nor on another session's snapshot rows.
  auto other = Eva();
  ASSERT_EQ(
      Execute(*other, "INSERT INTO IG_HISTT (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_HIST, "
                      "TIP_VARI, VAL_VARI, COD_VARI) VALUES ('EVA', '2026-01-05 10:00:00', 'A', 1, "
                      "1, 'V', 123.5, 'SECRETA')"),
      "");
  EXPECT_NE(Open(*other, "SELECT COUNT(*) FROM IG_HISTT WHERE " + failsOn("VAL_VARI = 123.5")), "");
  EXPECT_EQ(Open(*eva, "SELECT COUNT(*) FROM IG_HISTT WHERE " + failsOn("VAL_VARI = 123.5")), "");
}

// Behind the statement reader the client connection holds the same rules: on PostgreSQL the
// settings the policies once read widen nothing; on SQLite the engine's tables and functions
// outside the list are refused.
TEST_P(QZ_SUITE(StatementReachTest), BehindTheReaderTheClientConnectionHoldsTheSameRules) {
  StartServer();
  std::unique_ptr<Database> db = OpenClientDatabase(target_, ClientLogin{});
  db->SetSession(1, {1}, "EVA");
  if (IsPostgres()) {
    db->Query("SELECT set_config('quorix.companies', '1,2,3', false), "
              "set_config('quorix.session', '2', false), set_config('quorix.login', 'ANA', false)");
    EXPECT_THROW(db->Query("SELECT * FROM QZ_CONEX"), DatabaseError);
    EXPECT_THROW(db->Execute("UPDATE QZ_CONEX SET EMP_CONE = '{1,2,3}'"), DatabaseError);
  } else {
    for (const char* sql : {"SELECT name FROM sqlite_master", "SELECT * FROM sqlite_temp_master",
                            "SELECT json_extract('{}', NOM_EMPL) FROM BI_EMPLE",
                            "SELECT COUNT(*) FROM BI_EMPLE WHERE sqlite_version() > ''"})
      EXPECT_THROW(db->Query(sql), DatabaseError) << sql;
  }
  EXPECT_EQ(db->Query("SELECT COUNT(*) FROM BI_EMPLE").rows[0][0].AsInteger(), 1);
  // A change as the server runs it.
  const auto change = [&](const char* sql) {
    const Dialect::Kind kind = db->GetDialect().GetKind();
    const ClientStatement st = ParseClientStatement(sql, kind);
    WriteTargetScope written(*db, st.target);
    return db->Execute(ClientChangeSql(st, kind));
  };
  EXPECT_EQ(change("UPDATE BI_EMPLE SET NOM_EMPL = 'X' WHERE COD_EMPR = 3"), 0);
  EXPECT_EQ(change("UPDATE GN_USUAR SET NOM_USUA = 'X' WHERE COD_USUA = 'ANA'"), 0);
  // Cleared, the connection sees no company at all.
  db->SetSession(0);
  EXPECT_EQ(db->Query("SELECT COUNT(*) FROM BI_EMPLE").rows[0][0].AsInteger(), 0);
  EXPECT_EQ(Everything(), untouched_);
}

QZ_OVER_NETWORK(QZ_SUITE(StatementReachTest));

}  // namespace
}  // namespace quorix::testing

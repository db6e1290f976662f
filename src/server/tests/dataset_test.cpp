/*
 * Tests how clients read and change data through the server: GetRecords opens a provider or a
 * statement, and ApplyUpdates writes a Delta of inserted, modified and deleted records. Two kinds
 * of refusal are told apart throughout. A request that may not run at all throws Error, while a
 * single refused record comes back in the error list with its position in the delta. CallMethod is
 * the third way in, and there a refusal is a result of 1. Several tests then read the tables again
 * to see what a refusal left behind.
 */
#include "platform/error.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

using QZ_SUITE(DatasetTest) = ServerTest;

// The empty statement makes the provider use its own SQL, with the company number bound as its
// parameter. The packet must describe the columns as well as carry the row, because types, sizes
// and key fields are part of what a client gets.
TEST_P(QZ_SUITE(DatasetTest), OpenBindsParamsAndDescribesFieldsAndKeys) {
  auto client = LoggedIn();
  const DataPacket p =
      client->GetRecords("DtsGnEmpre", "", {{"PSM_COD_EMPR", FieldType::SmallInt, Variant(2)}});
  ASSERT_EQ(p.rows.size(), 1u);
  ASSERT_EQ(p.fields.size(), 6u);
  EXPECT_EQ(p.fields[0].name, "COD_EMPR");
  EXPECT_EQ(p.fields[0].type, FieldType::SmallInt);
  EXPECT_TRUE(p.fields[0].required);
  EXPECT_EQ(p.fields[2].name, "NOM_EMPR");
  EXPECT_EQ(p.fields[2].type, FieldType::String);
  EXPECT_EQ(p.fields[2].size, 80);
  EXPECT_EQ(p.fields[3].type, FieldType::Blob);
  EXPECT_EQ(p.fields[4].type, FieldType::Float);
  EXPECT_EQ(p.keyFields, std::vector<std::string>{"COD_EMPR"});
  EXPECT_EQ(p.rows[0][2].AsString(), "Pacífico Logística");
  EXPECT_EQ(p.rows[0][0], Variant(static_cast<int16_t>(2)));
}

// A computed column has no table column to write to, so it must arrive marked read-only. Its alias
// is written in lower case here and expected back in capitals.
TEST_P(QZ_SUITE(DatasetTest), ExpressionColumnsAreReadOnlyAndNamedInUpperCase) {
  auto client = LoggedIn();
  const DataPacket p =
      client->GetRecords("DtsPTemporal", "select max(cod_empr) maximo from gn_empre", {});
  ASSERT_EQ(p.fields.size(), 1u);
  EXPECT_EQ(p.fields[0].name, "MAXIMO");
  EXPECT_TRUE(p.fields[0].readOnly);
  EXPECT_EQ(p.rows[0][0].AsInteger(), 2);  // ANA has rights on companies 1 and 2
}

TEST_P(QZ_SUITE(DatasetTest), OpensRefuseEverythingButOneReadingStatement) {
  auto client = LoggedIn();
  // Covers changes, a second statement after ";", statements that are neither reads nor changes,
  // two tables closed to clients, and a DELETE hidden inside a WITH that ends in a SELECT.
  const char* refused[] = {
      "DELETE FROM GN_EMPRE",        "SELECT * FROM GN_EMPRE; DELETE FROM GN_EMPRE",
      "PRAGMA table_info(GN_EMPRE)", "ATTACH DATABASE '/tmp/x.sqlite' AS x",
      "CREATE TABLE X (A INTEGER)",  "SELECT * FROM QZ_CLAVE",
      "SELECT * FROM IG_HISTT_SES",  "WITH d AS (DELETE FROM GN_EMPRE RETURNING *) SELECT * FROM d",
  };
  for (const char* sql : refused)
    EXPECT_THROW(client->GetRecords("DtsPTemporal", sql, {}), Error) << sql;
  // Had one of the DELETE texts above run, this count would no longer be 2.
  EXPECT_EQ(Rows(*client, "SELECT COUNT(*) FROM GN_EMPRE")[0][0].AsInteger(), 2);
  // The counterpart of the refusals: a WITH that just reads is accepted, and so is a single ";" at
  // its end.
  EXPECT_EQ(Rows(*client, "WITH e AS (SELECT COD_EMPR FROM GN_EMPRE) SELECT COUNT(*) FROM e;")[0][0]
                .AsInteger(),
            2);
  EXPECT_THROW(client->GetRecords("DtsPNoSuchProvider", "SELECT 1", {}), Error);
  EXPECT_THROW(client->GetRecords("DtsGnEmpre", "", {}), Error);  // missing :PSM_COD_EMPR
}

// The server reads QZ_PROCE with the very statement a client can write with a ":" marker; the
// server's kept statement must not let the client's request through.
TEST_P(QZ_SUITE(DatasetTest), AStatementTheServerRanIsStillRefusedToAClient) {
  auto client = LoggedIn();
  // The first element holds the procedure name in an array; the call writes its message into the
  // third, which is read at the end of the test.
  std::vector<Variant> args = {VarArrayOf({Variant("NO_EXISTE")}), Variant(),
                               Variant(std::string())};
  EXPECT_EQ(client->CallMethod("Procedimientos", args).AsInteger(), 1);
  const std::string sql = "SELECT SQL_PROC FROM QZ_PROCE WHERE UPPER(NOM_PROC) = UPPER(:X)";
  // Two rounds, because the first refused request could itself leave something behind that lets an
  // identical second one pass.
  for (int round = 0; round < 2; ++round)
    EXPECT_THROW(
        client->GetRecords("DtsPTemporal", sql, {{"X", FieldType::String, Variant("NO_EXISTE")}}),
        Error);
  // The server's own use of the statement must still work after the client was refused: the answer
  // is again 1, with the message that the procedure does not exist.
  EXPECT_EQ(client->CallMethod("Procedimientos", args).AsInteger(), 1);
  EXPECT_NE(VarToStr(args[2]).find("no existe"), std::string::npos) << VarToStr(args[2]);
}

Delta CompanyDelta() {
  Delta d;
  d.fields = {{"COD_EMPR", FieldType::SmallInt, 0, true, false},
              {"INI_EMPR", FieldType::String, 10, false, false},
              {"NOM_EMPR", FieldType::String, 80, false, false}};
  d.keyFields = {"COD_EMPR"};
  return d;
}

// The key has two parts, company and employee number. The number is a Float field, which is why
// the records below write it as 10.0 or 21.0.
Delta EmployeeDelta() {
  Delta d;
  d.fields = {{"COD_EMPR", FieldType::SmallInt, 0, true, false},
              {"COD_EMPL", FieldType::Float, 0, true, false},
              {"NOM_EMPL", FieldType::String, 50, false, false}};
  d.keyFields = {"COD_EMPR", "COD_EMPL"};
  return d;
}

constexpr const char* kEmployees = "SELECT COD_EMPR, COD_EMPL, NOM_EMPL FROM BI_EMPLE";

TEST_P(QZ_SUITE(DatasetTest), ApplyInsertsModifiesAndDeletesThroughTheMainTable) {
  Exec(
      "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL) VALUES (1, 10, 'Eva'), (2, 20, 'Juan'), (2, 21, 'Rosa')");
  auto client = LoggedIn();
  Delta d = EmployeeDelta();
  // One record of each kind: an insert has no old values, a delete has no new ones, and a modify
  // has the old row plus just the column that changes.
  d.records.push_back({UpdateKind::Insert, {}, {Variant(1), Variant(11.0), Variant("Nora")}});
  d.records.push_back({UpdateKind::Modify,
                       {Variant(2), Variant(20.0), Variant("Juan")},
                       {Variant(), Variant(), Variant("Juan P.")}});
  d.records.push_back({UpdateKind::Delete, {Variant(2), Variant(21.0), Variant("Rosa")}, {}});
  const auto errors = client->ApplyUpdates("DtsPTemporal", kEmployees, d, -1);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front().message;
  const auto rows = Rows(*client, "SELECT COD_EMPL, NOM_EMPL FROM BI_EMPLE ORDER BY COD_EMPL");
  // Three rows at the start, one added and one removed leave 10 Eva, 11 Nora and 20 Juan P., in
  // the order of the query.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][1].AsString(), "Nora");
  EXPECT_EQ(rows[2][1].AsString(), "Juan P.");
}

TEST_P(QZ_SUITE(DatasetTest), RefusedRecordsAreReportedAndTooManyRollBackEverything) {
  Exec("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL) VALUES (1, 10, 'Eva')");
  auto client = LoggedIn();
  Delta d = EmployeeDelta();
  d.records.push_back({UpdateKind::Insert, {}, {Variant(1), Variant(12.0), Variant("Nueva")}});
  d.records.push_back({UpdateKind::Insert, {}, {Variant(1), Variant(10.0), Variant("Duplicada")}});
  d.records.push_back({UpdateKind::Delete, {Variant(1), Variant(99.0), Variant()}, {}});
  // Without a limit the good record is kept.
  auto errors = client->ApplyUpdates("DtsPTemporal", kEmployees, d, -1);
  // Employee 10 already exists and employee 99 does not, so records 1 and 2 are refused. Eva and
  // the new employee 12 remain, which makes two rows.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].recordIndex, 1);
  EXPECT_EQ(errors[1].recordIndex, 2);
  EXPECT_EQ(Rows(*client, "SELECT COUNT(*) FROM BI_EMPLE")[0][0].AsInteger(), 2);
  // With maxErrors 0 the first refusal undoes the whole delta.
  d.records[0].newValues[1] = Variant(13.0);
  // Employee 12 was kept by the call before, so record 0 needed the new number 13 to be valid
  // again. With no refusals allowed the work stops at the duplicate: one error is reported
  // although the delete of 99 would fail too, and 13 must not be stored.
  errors = client->ApplyUpdates("DtsPTemporal", kEmployees, d, 0);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(Rows(*client, "SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPL = 13")[0][0].AsInteger(),
            0);
}

TEST_P(QZ_SUITE(DatasetTest), ApplyIsRefusedForReadOnlyProvidersJoinsAndServerTables) {
  auto client = LoggedIn();
  // The same delete serves the three calls, so what differs between them is the provider or the
  // statement: a provider that takes no changes, a statement over two tables, and a table closed
  // to clients.
  Delta d = CompanyDelta();
  d.records.push_back({UpdateKind::Delete, {Variant(1), Variant(), Variant()}, {}});
  EXPECT_THROW(client->ApplyUpdates("DtsGnEmpre", "", d, -1), Error);
  EXPECT_THROW(client->ApplyUpdates("DtsPTemporal", "SELECT * FROM GN_EMPRE A, GN_UEMPR B", d, -1),
               Error);
  EXPECT_THROW(client->ApplyUpdates("DtsPTemporal", "SELECT * FROM QZ_CLAVE", d, -1), Error);
}

TEST_P(QZ_SUITE(DatasetTest), MailboxPasswordIsSealedAndOnlyItsOwnerReadsIt) {
  auto ana = LoggedIn();
  Delta d;
  d.fields = {{"COD_USUA", FieldType::String, 8, true, false},
              {"PAS_MBOX", FieldType::String, 255, false, false}};
  d.records.push_back({UpdateKind::Modify,
                       {Variant("ANA"), Variant::Null()},
                       {Variant(), Variant("buzon-secreto")}});
  ASSERT_TRUE(
      ana->ApplyUpdates("DtsPTemporal", "SELECT COD_USUA, PAS_MBOX FROM GN_USUAR", d, -1).empty());
  // Reads the table directly instead of through the server, because the server gives the owner the
  // plain text and would hide how the value is stored.
  const auto stored =
      OpenDatabase(target_)->Query("SELECT PAS_MBOX FROM GN_USUAR WHERE COD_USUA = 'ANA'");
  EXPECT_EQ(stored.rows[0][0].AsString().find("buzon-secreto"), std::string::npos);
  const std::string sql =
      "SELECT NOM_USUA, USU_MBOX, PAS_MBOX FROM GN_USUAR WHERE (UPPER (COD_USUA) = UPPER (:P_COD_USUA))";
  // The name is passed in lower case while the table holds "ANA": the owner must be recognised
  // whatever the case.
  const auto mine =
      ana->GetRecords("DtsPTemporal", sql, {{"P_COD_USUA", FieldType::String, Variant("ana")}});
  EXPECT_EQ(mine.rows[0][2].AsString(), "buzon-secreto");
  auto luis = LoggedIn("LUIS");
  const auto other =
      luis->GetRecords("DtsPTemporal", sql, {{"P_COD_USUA", FieldType::String, Variant("ANA")}});
  // Another user still gets the row, with the password column null, instead of an error.
  EXPECT_TRUE(other.rows[0][2].IsNull());
  // The same column must not be writable through a statement of the client's own, which would
  // bypass the delta path tested above.
  std::vector<Variant> args = {VarArrayOf({Variant("UPDATE GN_USUAR SET PAS_MBOX = 'x'")}),
                               Variant(), Variant()};
  EXPECT_EQ(ana->CallMethod("EjecutarSQL", args).AsInteger(), 1);
}

TEST_P(QZ_SUITE(DatasetTest), UsersChangeOnlyTheirOwnDataAndNeverTheirRights) {
  auto ana = LoggedIn();
  Delta d;
  d.fields = {{"COD_USUA", FieldType::String, 8, true, false},
              {"EST_USUA", FieldType::String, 1, false, false},
              {"NOM_USUA", FieldType::String, 50, false, false}};
  // Three changes with one rule each: ANA may not change LUIS, may not change her own EST_USUA,
  // and may change her own name.
  d.records.push_back({UpdateKind::Modify,
                       {Variant("LUIS"), Variant("A"), Variant()},
                       {Variant(), Variant(), Variant("x")}});
  d.records.push_back({UpdateKind::Modify,
                       {Variant("ANA"), Variant("A"), Variant()},
                       {Variant(), Variant("I"), Variant()}});
  d.records.push_back({UpdateKind::Modify,
                       {Variant("ANA"), Variant("A"), Variant()},
                       {Variant(), Variant(), Variant("Ana G.")}});
  const auto errors =
      ana->ApplyUpdates("DtsPTemporal", "SELECT COD_USUA, EST_USUA, NOM_USUA FROM GN_USUAR", d, -1);
  // With no limit on errors the two refusals do not undo the third record, so the new name is
  // stored.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(Rows(*ana, "SELECT NOM_USUA FROM GN_USUAR WHERE COD_USUA = 'ANA'")[0][0].AsString(),
            "Ana G.");
  // A new right is tried in two ways, as a delta and as an INSERT statement. The delta is refused
  // as a whole and throws; the method call answers 1.
  Delta grant;
  grant.fields = {{"COD_USUA", FieldType::String, 8, true, false},
                  {"COD_EMPR", FieldType::SmallInt, 0, true, false},
                  {"TIP_USUA", FieldType::String, 1, true, false}};
  grant.records.push_back({UpdateKind::Insert, {}, {Variant("ANA"), Variant(3), Variant("D")}});
  EXPECT_THROW(ana->ApplyUpdates("DtsPTemporal", "SELECT * FROM GN_UEMPR", grant, -1), Error);
  std::vector<Variant> args = {
      VarArrayOf(
          {Variant("INSERT INTO GN_UEMPR (COD_USUA, COD_EMPR, TIP_USUA) VALUES ('ANA', 3, 'D')")}),
      Variant(), Variant()};
  EXPECT_EQ(ana->CallMethod("EjecutarSQL", args).AsInteger(), 1);
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(DatasetTest));

}  // namespace
}  // namespace quorix::testing
